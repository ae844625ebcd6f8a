/*
 * Makes Ed25519 key pairs and signs setup files with them through OpenSSL. SignCommand picks one
 * of two paths: GenerateSigningKey creates a pair and returns the public half for printing, while
 * SignSetup loads a private key and signs the digest that net::DigestOfSetup gives for the file.
 * Both paths write their results through WriteStaged, so a key or signature appears under its
 * final name only when complete.
 */
#include "studio/SignCommand.h"

#include "core/net/UpdateSignature.h"
#include "studio/Options.h"
#include "studio/Staging.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <system_error>

namespace quorvi::studio {
namespace fs = std::filesystem;

namespace {

// These deleters let unique_ptr release the OpenSSL objects when a check further down throws.
struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct PkeyCtxFree {
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
struct BioFree {
  void operator()(BIO* bio) const { BIO_free(bio); }
};
struct FileClose {
  void operator()(FILE* file) const { std::fclose(file); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Bio = std::unique_ptr<BIO, BioFree>;

// Returns the exception for the caller to throw. It reports the oldest queued OpenSSL error and
// clears the rest, so they cannot turn up in a later message.
std::runtime_error OpenSslError(const std::string& what) {
  char text[256] = {};
  ERR_error_string_n(ERR_get_error(), text, sizeof text);
  ERR_clear_error();
  return std::runtime_error(what + ": " + text);
}

std::string ToPem(EVP_PKEY* key, bool privatePart) {
  Bio bio(BIO_new(BIO_s_mem()));
  // No cipher is passed, so the private key comes out as unencrypted PEM; the file mode given to
  // WriteStaged is what keeps it from other users.
  const int ok = privatePart ? PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr)
                             : PEM_write_bio_PUBKEY(bio.get(), key);
  if (!bio || ok != 1)
    throw OpenSslError("cannot encode the key");
  // The data pointer leads into memory owned by the BIO, so the text is copied before bio is
  // destroyed.
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio.get(), &data);
  return std::string(data, static_cast<size_t>(size));
}

// Written under a temporary name created with `mode`, then renamed into place.
void WriteStaged(const fs::path& target, const std::string& text, mode_t mode) {
  StagedFile staged(target);
  // O_EXCL refuses a name that has appeared since it was chosen, even as a symbolic link. Passing
  // the mode at creation means a private key is never readable by others, not even briefly; the
  // umask can only narrow it.
  const int fd = ::open(staged.Temp().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0)
    throw std::system_error(errno, std::generic_category(), "cannot write " + target.string());
  const ssize_t written = ::write(fd, text.data(), text.size());
  // Saved at once, since close may overwrite errno.
  const int err = errno;
  ::close(fd);
  // A short write sets no errno, so it is reported as a full disk.
  if (written != static_cast<ssize_t>(text.size()))
    throw std::system_error(written < 0 ? err : ENOSPC, std::generic_category(), "cannot write " + target.string());
  staged.Commit();
}

Pkey ReadPrivateKey(const fs::path& file) {
  std::unique_ptr<FILE, FileClose> in(std::fopen(file.c_str(), "rb"));
  if (!in)
    throw ToolError("cannot read the private key " + file.string());
  // With no callback given, OpenSSL asks on the terminal for the passphrase of an encrypted key.
  Pkey key(PEM_read_PrivateKey(in.get(), nullptr, nullptr, nullptr));
  if (!key || EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519) {
    // The ToolError carries its own message, so the queued OpenSSL errors are dropped here.
    ERR_clear_error();
    throw ToolError(file.string() + " is not an Ed25519 private key in PEM");
  }
  return key;
}

// One line for studio.ini: the setting cannot hold line breaks.
std::string SettingLine(const std::string& publicPem) {
  std::string line;
  for (const char c : publicPem)
    line += c == '\n' ? ' ' : c;
  // The line break that ends the PEM text has become a space by now and is cut off.
  while (!line.empty() && line.back() == ' ')
    line.pop_back();
  return "setup_public_key = " + line;
}

} // namespace

std::string GenerateSigningKey(const fs::path& folder) {
  const fs::path privateFile = folder / kPrivateKeyFileName;
  // A new key would not match a public key already handed out, so the run stops here before
  // anything is created.
  if (fs::exists(privateFile))
    throw ToolError(privateFile.string() + " exists already; it is never replaced");
  fs::create_directories(folder);
  std::unique_ptr<EVP_PKEY_CTX, PkeyCtxFree> ctx(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
  EVP_PKEY* raw = nullptr;
  if (!ctx || EVP_PKEY_keygen_init(ctx.get()) != 1 || EVP_PKEY_keygen(ctx.get(), &raw) != 1)
    throw OpenSslError("cannot make an Ed25519 key");
  const Pkey key(raw);
  // Encoded before the first write, so a failure here leaves no key file behind.
  const std::string publicPem = ToPem(key.get(), false);
  WriteStaged(privateFile, ToPem(key.get(), true), 0600);
  WriteStaged(folder / kPublicKeyFileName, publicPem, 0644);
  return publicPem;
}

fs::path SignSetup(const fs::path& privateKeyFile, const fs::path& file) {
  const Pkey key = ReadPrivateKey(privateKeyFile);
  std::string error;
  const auto digest = net::DigestOfSetup(file, &error);
  if (!digest)
    throw ToolError("cannot read " + file.string());
  std::string signature(net::kSignatureSize, '\0');
  size_t length = signature.size();
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  // Ed25519 does its own hashing, so the digest type stays null and the message goes in with one
  // EVP_DigestSign call. What is signed is the digest, not the file's bytes, so a check must
  // compute the same digest first.
  if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
      EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, digest->data(),
                     digest->size()) != 1 ||
      length != net::kSignatureSize)
    throw OpenSslError("cannot sign " + file.string());
  fs::path target = file;
  // Appends to the whole name instead of replacing the extension: setup.exe becomes setup.exe.sig.
  target += net::kSignatureSuffix;
  WriteStaged(target, signature, 0644);
  return target;
}

void SignCommand(const Args& args, std::ostream& out) {
  const Options o(args, {"key", "generate-key"});
  if (o.Has("generate-key")) {
    if (o.Has("key") || !o.Positional().empty())
      throw ToolError("--generate-key DIR takes no other argument");
    const fs::path folder = o.Required("generate-key");
    const std::string publicPem = GenerateSigningKey(folder);
    out << "wrote " << (folder / kPrivateKeyFileName).string() << " (keep it secret) and "
        << (folder / kPublicKeyFileName).string() << "\n"
        << "for the program's studio.ini, section [security]:\n"
        << SettingLine(publicPem) << "\n";
    return;
  }
  if (o.Positional().size() != 1)
    throw ToolError("sign takes --key PRIVATE.pem and one FILE");
  out << "wrote " << SignSetup(o.Required("key"), o.Positional().front()).string() << "\n";
}

} // namespace quorvi::studio
