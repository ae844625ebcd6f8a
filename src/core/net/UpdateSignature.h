#pragma once
// The detached signature of a downloaded setup program. The studio signs, with its
// Ed25519 key, the SHA-512 digest of the setup file and publishes the 64-byte signature
// beside it as <setup>.sig; the program starts a setup only when that signature
// verifies against the public key of its settings.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quorvi::net {

inline constexpr const char* kSignatureSuffix = ".sig";
inline constexpr size_t kSignatureSize = 64;
using SetupDigest = std::array<uint8_t, 64>;

// The bytes the signature covers; nullopt (and the reason in `error`) when the file
// cannot be read.
std::optional<SetupDigest> DigestOfSetup(const std::filesystem::path& file, std::string* error = nullptr);

struct SignatureCheck {
  bool Valid = false;
  std::string Error; // why not, for the user
  explicit operator bool() const { return Valid; }
};

// `publicKeyPem` is an Ed25519 public key in PEM ("-----BEGIN PUBLIC KEY-----").
SignatureCheck VerifySetupSignature(const std::filesystem::path& file, const std::filesystem::path& signatureFile,
                                    const std::string& publicKeyPem);

} // namespace quorvi::net
