#include "core/net/Startup.h"

#include "core/app/AppContext.h"
#include "core/files/DataFile.h"
#include "core/files/IdentityCode.h"
#include "core/files/Settings.h"
#include "core/net/FtpTransfer.h"

#include <system_error>

namespace quorvi::net {
namespace fs = std::filesystem;

namespace {

constexpr int kYes = 6;
constexpr int kCancel = 2;

// Removes the downloaded file whatever happens to the merge.
class RemoveOnExit {
public:
  explicit RemoveOnExit(fs::path file) : File_(std::move(file)) {}
  ~RemoveOnExit() {
    std::error_code ec;
    fs::remove(File_, ec);
  }
  RemoveOnExit(const RemoveOnExit&) = delete;
  RemoveOnExit& operator=(const RemoveOnExit&) = delete;

private:
  fs::path File_;
};

// The local name of an identity's downloaded data file; none for a code that is not an
// identity code.
std::optional<fs::path> IdentityDownloadPath(const app::AppContext& c, const std::string& code) {
  if (!files::IsIdentityCode(code))
    return std::nullopt;
  return c.DataFolder / (code + ".dat");
}

std::string RemoteIdentityFile(const std::string& code) {
  return "quorvi/" + code + ".dat";
}

// A downloaded record is filed under its own Code: one that names another identity
// would overwrite that identity.
bool NamesAnotherIdentity(const std::optional<files::IdentityRecord>& downloaded, const std::string& code) {
  return downloaded && downloaded->Code != code;
}

// Writes the downloaded identity record when its revision is newer than the stored one.
void MergeIdentity(const app::AppContext& c, const std::optional<files::IdentityRecord>& downloaded,
                   const std::string& code) {
  if (!downloaded)
    return;
  const auto stored = files::ReadIdentity(code, c.MainDataFile, c.MainDataReadOnly);
  if (downloaded->Revision > (stored ? stored->Revision : 0))
    files::WriteIdentity(c.MainDataFile, *downloaded);
}

// nullopt when the descriptor is damaged.
std::optional<bool> UpdateOffered(const app::AppContext& c, bool includeProgram) {
  try {
    const fs::path descriptor = c.DescriptorFile();
    if (includeProgram && files::ReadDescriptorRecord(descriptor, 0).VersionText > c.ProgramVersion)
      return true;
    for (int index = 0; index < files::kPriceListCount; ++index)
      if (files::ReadPriceListVersion(c.MainDataFile, index, c.MainDataReadOnly) <
          files::ReadDescriptorRecord(descriptor, index + 1).Number)
        return true;
    return false;
  } catch (const files::InvalidFileFormat&) {
    return std::nullopt;
  }
}

// The descriptor download shared by both checks; nullopt when it failed or was damaged.
std::optional<bool> DownloadAndTestDescriptor(app::AppContext& c, bool includeProgram) {
  const fs::path descriptor = c.DescriptorFile();
  if (!DownloadFile(c, std::string("quorvi/") + app::kDescriptorFileName, descriptor))
    return std::nullopt;
  const std::optional<bool> offered = UpdateOffered(c, includeProgram);
  std::error_code ec;
  if (!offered.value_or(false))
    fs::remove(descriptor, ec);
  return offered;
}

} // namespace

void RefreshActiveIdentity(app::AppContext& c) {
  const std::string code = c.ActiveIdentityCode;
  const auto local = IdentityDownloadPath(c, code);
  if (!local || !DownloadFile(c, RemoteIdentityFile(code), *local))
    return;
  const RemoveOnExit removeDownload(*local);

  files::VerInfo version;
  std::optional<files::Config> config;
  std::optional<files::IdentityRecord> identity;
  try {
    version = files::ReadVerInfo(*local, true).value_or(files::VerInfo{});
    config = files::ReadConfig(*local, true);
    identity = files::ReadIdentity(code, *local, true);
  } catch (const files::InvalidFileFormat&) {
    return; // a damaged download changes nothing
  }
  if (version.Version <= c.DataVersion.Version || c.MainDataReadOnly || NamesAnotherIdentity(identity, code))
    return;
  try {
    if (config) {
      files::WriteConfig(c.MainDataFile, *config);
      c.ServerConfig = *config;
    }
    MergeIdentity(c, identity, code);
    RefreshOtherIdentities(c);
    // Last, so that an interrupted merge is tried again at the next start.
    files::WriteVerInfo(c.MainDataFile, version);
    c.DataVersion = version;
  } catch (const std::system_error&) {
    // The main data file could not be written; the next start tries again.
  }
}

void RefreshOtherIdentities(app::AppContext& c) {
  for (const std::string& key : files::ListIdentityCodes(c.MainDataFile, c.MainDataReadOnly)) {
    if (key == c.ActiveIdentityCode)
      continue;
    const auto local = IdentityDownloadPath(c, key);
    if (!local || !DownloadFile(c, RemoteIdentityFile(key), *local))
      continue;
    const RemoveOnExit removeDownload(*local);
    std::optional<files::IdentityRecord> identity;
    try {
      identity = files::ReadIdentity(key, *local, true);
    } catch (const files::InvalidFileFormat&) {
      continue;
    }
    if (!NamesAnotherIdentity(identity, key))
      MergeIdentity(c, identity, key);
  }
}

bool CheckForUpdates(app::AppContext& c) {
  const std::optional<bool> offered = DownloadAndTestDescriptor(c, true);
  if (!offered)
    return false;
  if (*offered)
    c.PriceListsOk = false;
  if (!c.MainDataReadOnly) {
    try {
      if (*offered)
        files::WritePriceListsOk(c.MainDataFile, false);
      files::SetLastUpdate(c.MainDataFile, files::Now());
    } catch (const std::system_error&) {
      // Unwritable: the check runs again at the next start.
    }
  }
  return *offered;
}

bool CheckForPriceListUpdates(app::AppContext& c) {
  return DownloadAndTestDescriptor(c, false).value_or(false);
}

std::optional<int> RunStartupChecks(app::AppContext& c, const StartupDialogs& dialogs) {
  if (!c.ActiveIdentityCode.empty()) {
    if (!app::IsUpdateCheckDone(c)) {
      RefreshActiveIdentity(c);
      if (CheckForUpdates(c) && dialogs.ShowUpdate && dialogs.ShowUpdate() == kYes)
        return 1;
    }
  } else if (dialogs.ShowRichiestaCode && dialogs.ShowRichiestaCode() == kCancel) {
    return 1;
  }
  app::RemoveLeftoverSetup(c);
  return std::nullopt;
}

} // namespace quorvi::net
