#pragma once
// Signing of setup programs: the studio's Ed25519 key pair, and the detached signature
// the program checks before it starts a downloaded setup.
#include "studio/Commands.h"

#include <filesystem>
#include <string>

namespace quorvi::studio {

inline constexpr const char* kPrivateKeyFileName = "setup-signing-key.pem";
inline constexpr const char* kPublicKeyFileName = "setup-signing-key.pub.pem";

// Writes DIR/setup-signing-key.pem (mode 0600) and DIR/setup-signing-key.pub.pem; an
// existing private key is never replaced. Returns the public key in PEM.
std::string GenerateSigningKey(const std::filesystem::path& folder);
// Writes FILE.sig beside FILE; returns its path.
std::filesystem::path SignSetup(const std::filesystem::path& privateKeyFile, const std::filesystem::path& file);

// sign --key PRIVATE.pem FILE | sign --generate-key DIR
void SignCommand(const Args& args, std::ostream& out);

} // namespace quorvi::studio
