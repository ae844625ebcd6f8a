/*
 * Decides whether a downloaded setup program may be started, by checking an Ed25519 signature over
 * the file's SHA-512 digest. VerifySetupSignature rebuilds the key, reads the signature, hashes
 * the file and only then verifies, stopping at the first step that fails. Each failure becomes a
 * message for the user, and a valid result is returned only at the very end.
 */
#include "core/net/UpdateSignature.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

namespace quorvi::net {
namespace {

// These deleters let every early return release its OpenSSL objects.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// Leaves no stale OpenSSL errors behind for the TLS connections of the same thread.
SignatureCheck Refused(std::string why) {
  ERR_clear_error();
  return {false, std::move(why)};
}

// A settings line cannot hold line breaks: the key may come as the PEM markers and the
// base64 body on one line, or as the body alone. Rebuilt here into PEM proper.
std::string CanonicalPem(const std::string& text) {
  constexpr std::string_view begin = "-----BEGIN PUBLIC KEY-----";
  constexpr std::string_view end = "-----END PUBLIC KEY-----";
  std::string_view body = text;
  // Both markers are optional: a missing one leaves that end of the text as it is.
  if (const size_t b = body.find(begin); b != std::string_view::npos)
    body.remove_prefix(b + begin.size());
  if (const size_t e = body.find(end); e != std::string_view::npos)
    body = body.substr(0, e);
  std::string base64;
  for (const char c : body)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n')
      base64 += c;
  std::string pem(begin);
  // PEM bodies are broken at 64 characters: a body of 100 gives lines of 64 and 36.
  for (size_t at = 0; at < base64.size(); at += 64)
    pem += "\n" + base64.substr(at, 64);
  pem += "\n" + std::string(end) + "\n";
  return pem;
}

Pkey ReadPublicKey(const std::string& text) {
  const std::string pem = CanonicalPem(text);
  // The BIO reads straight from the string without copying it, so pem must outlive it.
  Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
  if (!bio)
    return nullptr;
  Pkey key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
  // Other key types parse as well, but the signature format here is Ed25519 alone.
  if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
    return nullptr;
  return key;
}

// Exactly kSignatureSize bytes, or nothing.
std::optional<std::vector<uint8_t>> ReadSignature(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return std::nullopt;
  // One byte of room more than needed exposes a file that is too long: 65 bytes or more read as 65
  // and are refused, just as 63 are.
  std::vector<uint8_t> bytes(kSignatureSize + 1);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (in.gcount() != static_cast<std::streamsize>(kSignatureSize))
    return std::nullopt;
  bytes.resize(kSignatureSize);
  return bytes;
}

} // namespace

std::optional<SetupDigest> DigestOfSetup(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  MdCtx ctx(EVP_MD_CTX_new());
  if (!in || !ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha512(), nullptr) != 1) {
    if (error)
      *error = "Impossibile leggere il file " + file.filename().string() + ".";
    return std::nullopt;
  }
  std::vector<char> block(1 << 16);
  // The last, short read sets the end and fail flags but still delivers bytes, so gcount decides
  // what is hashed. An empty file adds nothing and gets the digest of no data.
  while (in) {
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    if (in.gcount() > 0 && EVP_DigestUpdate(ctx.get(), block.data(), static_cast<size_t>(in.gcount())) != 1)
      break;
  }
  SetupDigest digest{};
  unsigned int length = 0;
  // Leaving the loop without reaching the end of the file means a read error, and a digest of part
  // of the file must not be returned.
  if (!in.eof() || EVP_DigestFinal_ex(ctx.get(), digest.data(), &length) != 1 || length != digest.size()) {
    if (error)
      *error = "Impossibile leggere il file " + file.filename().string() + ".";
    return std::nullopt;
  }
  return digest;
}

SignatureCheck VerifySetupSignature(const std::filesystem::path& file, const std::filesystem::path& signatureFile,
                                    const std::string& publicKeyPem) {
  if (publicKeyPem.empty())
    return Refused("Manca la chiave pubblica per verificare il programma di installazione.");
  const Pkey key = ReadPublicKey(publicKeyPem);
  if (!key)
    return Refused("La chiave pubblica per verificare il programma di installazione non è valida.");
  const auto signature = ReadSignature(signatureFile);
  if (!signature)
    return Refused("La firma del programma di installazione manca o è danneggiata.");
  std::string error;
  const auto digest = DigestOfSetup(file, &error);
  if (!digest)
    return Refused(error);
  MdCtx ctx(EVP_MD_CTX_new());
  // Ed25519 takes no separate digest algorithm, hence the null arguments; the 64 digest bytes are
  // themselves the signed message. Only 1 means success: OpenSSL reports a mismatch as 0 and other
  // errors possibly as negative values, so a plain truth test would accept some failures.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestVerify(ctx.get(), signature->data(), signature->size(), digest->data(), digest->size()) != 1)
    return Refused("La firma del programma di installazione non è valida.");
  return {true, {}};
}

} // namespace quorvi::net
