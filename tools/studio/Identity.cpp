/*
 * Publishes identity data files and changes the server address in existing ones. PublishIdentity
 * checks its input, reads the file it is about to replace and the other identity files of the
 * folder, settles the password and the two counters from them, and only then writes five records
 * to a staged file. The files in the folder are the only memory between runs, so deleting one
 * makes its numbering start again at 1. SetIdentityServer takes a shorter path and replaces the
 * Config record in a staged copy.
 */
#include "studio/Identity.h"

#include "core/files/DataFile.h"
#include "core/files/DateTime.h"
#include "core/files/Records.h"
#include "core/files/Settings.h"
#include "studio/Checks.h"
#include "studio/RecordWriter.h"
#include "studio/Staging.h"

#include <algorithm>
#include <cctype>

namespace quorvi::studio {
namespace fs = std::filesystem;

namespace {

struct Published {
  int Revision = 0, Version = 0;
  std::string Password;
};

// Returns nothing when there is no file yet. A record missing from an existing file leaves its
// default, 0 or an empty password, and the rest is still used.
std::optional<Published> ReadPublished(const fs::path& file, const std::string& code) {
  if (!fs::exists(file))
    return std::nullopt;
  Published p;
  if (const auto identity = files::ReadIdentity(code, file, true))
    p.Revision = identity->Revision;
  if (const auto info = files::ReadVerInfo(file, true))
    p.Version = info->Version;
  if (const auto config = files::ReadConfig(file, true))
    p.Password = config->Password;
  return p;
}

struct SharedAccount {
  std::string Password, File;
};

// The account another identity file of the folder gives `user`; unreadable files are skipped.
std::optional<SharedAccount> AccountOfOthers(const fs::path& folder, const fs::path& target, const std::string& user) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec))
    return std::nullopt;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.path().extension() == ".dat" && entry.path() != target && entry.is_regular_file(ec))
      files.push_back(entry.path());
  // Directory order is unspecified; sorting makes the same file supply the password, and be named
  // in the refusal, on every run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    try {
      if (const auto config = files::ReadConfig(file, true); config && config->User == user)
        return SharedAccount{config->Password, file.filename().string()};
    } catch (const std::exception&) {
    }
  }
  return std::nullopt;
}

// Without a wish the counter goes one up, so a first publication with published 0 gives 1. With 4
// published, a wished 3 is refused and 5 accepted, while 4 itself passes only when mustGrow is
// false. That is the case for the revision but not for the version.
int Raised(const char* what, std::optional<int> wanted, int published, bool mustGrow) {
  if (!wanted)
    return published + 1;
  if (*wanted < published || (mustGrow && *wanted == published))
    throw ToolError(std::string(what) + " " + std::to_string(*wanted) + " is not above the published " +
                    std::to_string(published) + "; clients would keep their copy");
  return *wanted;
}

} // namespace

void CheckHost(const std::string& host) {
  CheckText("host", host, 80, true);
  // Read as unsigned char because isalnum is undefined for negative values. The colon lets IPv6
  // addresses through.
  for (unsigned char c : host)
    if (!(std::isalnum(c) || c == '.' || c == '-' || c == ':'))
      throw ToolError("host '" + host + "' is not a host name or address");
}

void CheckPort(const std::string& port) {
  ParseInt("port", port, 1, 65535);
}

fs::path PublishIdentity(IdentityDefinition definition, const fs::path& quorviFolder) {
  CheckIdentityCode(definition.Code);
  CheckText("title", definition.Title, 80, true);
  CheckRelativeFolder("server folder", definition.ServerFolder);
  CheckHost(definition.Host);
  CheckPort(definition.Port);
  CheckText("user", definition.User, 40, true);
  CheckText("first bank text", definition.BankFirstText, 101);
  CheckText("second bank text", definition.BankSecondText, 61);
  if (definition.Revision && *definition.Revision < 1)
    throw ToolError("revision must be at least 1");
  if (definition.Version && *definition.Version < 1)
    throw ToolError("version must be at least 1");

  const fs::path target = quorviFolder / (definition.Code + ".dat");
  // Both lookups accept a folder that does not exist yet, so they can run before it is created.
  const auto published = ReadPublished(target, definition.Code);
  const auto shared = AccountOfOthers(quorviFolder, target, definition.User);
  // A given password wins, then the one other files hold for this user, then this file's own
  // earlier one. The shared one goes first because the test below would refuse an old password
  // that differs from it.
  if (definition.Password.empty() && shared)
    definition.Password = shared->Password;
  if (definition.Password.empty() && published)
    definition.Password = published->Password;
  if (shared && shared->Password != definition.Password)
    throw ToolError("user '" + definition.User + "' already logs in for " + shared->File +
                    " with another password; give the same password or another --user");
  if (definition.Password.empty())
    throw ToolError("the identity account needs a password (--password-file)");
  // Checked only now, since the password may have come from another file and not from the caller.
  CheckText("password", definition.Password, 30);

  files::IdentityRecord identity;
  identity.Title = definition.Title;
  identity.ServerFolder = definition.ServerFolder;
  identity.Code = definition.Code;
  identity.OrdersSuspended = definition.OrdersSuspended;
  identity.OrderMode = definition.OrderMode;
  identity.PhotoBooks = definition.PhotoBooks;
  identity.Revision = Raised("revision", definition.Revision, published ? published->Revision : 0, false);

  files::VerInfo info;
  info.Version = Raised("version", definition.Version, published ? published->Version : 0, true);
  info.Date = files::Now();

  files::Config config;
  config.Host = definition.Host;
  config.Port = definition.Port;
  config.User = definition.User;
  config.Password = definition.Password;
  config.Passive = definition.Passive;

  files::BankInfo bank;
  bank.FirstText = definition.BankFirstText;
  bank.SecondText = definition.BankSecondText;

  files::CodeRecord code;
  code.Code = definition.Code;

  fs::create_directories(quorviFolder);
  StagedFile staged(target);
  {
    // This scope ends the TDataFile's life before Commit puts the staged file in place of the
    // published one.
    files::TDataFile file(staged.Temp());
    PutRecord(file, "DATA", "Code", code);
    PutRecord(file, "VERSIONE", "VerInfo", info);
    PutRecord(file, "SERVER", "Config", config);
    PutRecord(file, "IDENTITA", definition.Code, identity);
    PutRecord(file, "BANCA", "InfoBonifico", bank);
  }
  staged.Commit();
  return target;
}

void SetIdentityServer(const fs::path& identityFile, const std::string& host, const std::string& port) {
  CheckHost(host);
  CheckPort(port);
  // The whole record is read and only two fields are changed, so user, password and passive mode
  // carry over. The version is not raised here.
  auto config = files::ReadConfig(identityFile, true);
  if (!config)
    throw ToolError(identityFile.string() + " holds no server settings (SERVER/Config)");
  config->Host = host;
  config->Port = port;
  // Copy the file and replace the one record, so the swap is whole.
  StagedFile staged(identityFile);
  // Without options copy_file fails if the destination exists, so the copy has to come before
  // TDataFile opens that path.
  fs::copy_file(identityFile, staged.Temp());
  {
    files::TDataFile file(staged.Temp());
    PutRecord(file, "SERVER", "Config", *config);
  }
  staged.Commit();
}

} // namespace quorvi::studio
