#pragma once
// The identity data file <code>.dat the studio publishes in its "quorvi/" area: the
// identity record, the identity account on the server, the data version and the
// bank-transfer texts. Clients merge it only when its Version (and, for the identity
// record, its Revision) is greater than theirs, so re-publishing raises them.
#include <filesystem>
#include <optional>
#include <string>

namespace quorvi::studio {

// The client account identities name when no other user is given.
inline constexpr const char* kClientAccountUser = "clienti";

struct IdentityDefinition {
  std::string Code, Title, ServerFolder;
  bool OrdersSuspended = false, OrderMode = false, PhotoBooks = false;
  std::optional<int> Revision; // default: the published one + 1, or 1
  std::optional<int> Version;  // default: the published one + 1, or 1
  std::string Host = "127.0.0.1", Port = "21", User = kClientAccountUser, Password;
  bool Passive = true;
  std::string BankFirstText, BankSecondText;
};

// Checks the definition and writes <quorviFolder>/<code>.dat whole. A missing password is
// taken from the file already published, else from another identity file of the folder
// with the same user. A password that differs from the one other identity files give the
// same user is refused: the server could not tell the two accounts apart. Throws
// ToolError for bad input.
std::filesystem::path PublishIdentity(IdentityDefinition definition, const std::filesystem::path& quorviFolder);

// Rewrites Host and Port of the Config of one identity file, leaving every other byte.
void SetIdentityServer(const std::filesystem::path& identityFile, const std::string& host, const std::string& port);

void CheckHost(const std::string& host);
void CheckPort(const std::string& port);

} // namespace quorvi::studio
