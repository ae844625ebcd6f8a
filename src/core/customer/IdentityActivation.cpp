/*
 * Brings identities onto this machine and takes them off again. Both activations fetch the
 * identity's data file through one helper: the first turns that file into the settings file and
 * rebuilds the context from it, a further one copies only its record into the settings file
 * already there. Price lists are fetched only once the record is stored. The list of identity
 * codes lives both in the settings file and in the context, so adding or erasing an identity
 * changes both.
 */
#include "core/customer/IdentityActivation.h"

#include "core/app/AppContext.h"
#include "core/app/PrivateFiles.h"
#include "core/customer/LocalNames.h"
#include "core/files/AtomicWrite.h"
#include "core/files/DataFile.h"
#include "core/files/IdentityCode.h"
#include "core/files/Settings.h"
#include "core/net/FtpTransfer.h"
#include "core/net/PriceListDownload.h"
#include "core/net/Startup.h"
#include "core/net/UpdateProgress.h"

#include <strings.h>

#include <algorithm>
#include <exception>
#include <system_error>

namespace quorvi::customer {
namespace fs = std::filesystem;

namespace {

constexpr int kOk = 1;
constexpr int kNothingChanged = 2;

bool SameCode(const std::string& a, const std::string& b) {
  return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The error code is dropped on purpose: a file that is missing or cannot be removed must not stop
// the cleaning up around it.
void RemoveFile(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

// Downloads "quorvi/<code>.dat" into the data folder; the local path when the file
// arrived and holds the identity's record filed under that very code (the record is
// stored under its own Code, which must not name another identity).
std::optional<std::pair<fs::path, files::IdentityRecord>> FetchIdentityFile(const app::AppContext& c,
                                                                            const std::string& code, bool passive,
                                                                            const TransferHooks& hooks,
                                                                            bool* requiresTls = nullptr) {
  // The shape is checked before anything else because the code becomes part of both a local and a
  // remote path.
  if (!files::IsIdentityCode(code))
    return std::nullopt;
  const fs::path local = c.DataFolder / (code + ".dat");
  net::DownloadProgress progress(hooks.OnProgress);
  if (!net::FtpGet(net::ServiceEndpoint(c, c.ServerHost, passive), "quorvi/" + code + ".dat", local,
                   net::FtpOptionsFrom(c.Settings), progress.Hook(), requiresTls))
    return std::nullopt;
  std::optional<files::IdentityRecord> identity;
  try {
    identity = files::ReadIdentity(code, local, true);
  } catch (const files::InvalidFileFormat&) {
  }
  // The comparison is exact, so a record whose Code differs only in case is refused too. A refused
  // file is removed at once and does not stay in the data folder.
  if (!identity || identity->Code != code) {
    RemoveFile(local);
    return std::nullopt;
  }
  return std::make_pair(local, *identity);
}

void DownloadIdentityPriceLists(const app::AppContext& c, const std::string& code, bool passive,
                                const TransferHooks& hooks) {
  if (hooks.OnProgressShown)
    hooks.OnProgressShown(true);
  net::DownloadProgress progress(hooks.OnProgress);
  net::PriceListHooks listHooks;
  // Each list announces its size first, so the status calls that follow are measured against the
  // list being fetched and not the one before.
  listHooks.OnList = [&progress](int, int64_t size) { progress.SetSize(size); };
  listHooks.OnStatus = progress.Hook();
  net::DownloadPriceLists(c, code, passive, listHooks);
  if (hooks.OnProgress)
    hooks.OnProgress(0, "");
  if (hooks.OnProgressShown)
    hooks.OnProgressShown(false);
}

// The published versions of the lists just fetched, so they are not offered again.
void RecordPublishedVersions(app::AppContext& c) {
  if (!net::CheckForPriceListUpdates(c))
    return;
  const fs::path descriptor = c.DescriptorFile();
  // Descriptor records count from 1 and the lists from 0, so list 0 takes record 1. A malformed
  // record ends the loop, and the versions written before it stay.
  try {
    for (int index = 0; index < files::kPriceListCount; ++index)
      files::WritePriceListVersion(c.MainDataFile, files::ReadDescriptorRecord(descriptor, index + 1), index);
  } catch (const files::InvalidFileFormat&) {
  }
  RemoveFile(descriptor);
}

// The context fields that follow the settings file, as the start-up builds them.
void ReloadIdentityContext(app::AppContext& c) {
  // ActiveIdentityCode must be set before this function runs: the database path and the identity's
  // record are both looked up by it.
  c.MainDataReadOnly = false;
  c.Identities = files::ListIdentityCodes(c.MainDataFile);
  // A service list already loaded is kept; otherwise the context gets an empty list in place of no
  // list.
  if (!c.Services)
    c.Services.emplace();
  c.DatabaseFile = c.IdentityFolder / (c.ActiveIdentityCode + ".db");
  c.DataVersion = files::ReadVerInfo(c.MainDataFile).value_or(files::VerInfo{});
  // Without a configuration in the file, the context keeps the server settings it had; the record
  // below is treated the same way.
  if (const auto config = files::ReadConfig(c.MainDataFile))
    c.ServerConfig = *config;
  if (const auto identity = files::ReadIdentity(c.ActiveIdentityCode, c.MainDataFile))
    c.ActiveIdentity = *identity;
}

} // namespace

bool ActivateFirstIdentity(app::AppContext& c, const std::string& code, const files::UserReference& user, bool passive,
                           const TransferHooks& hooks, std::string* advice) {
  bool requiresTls = false;
  const auto fetched = FetchIdentityFile(c, code, passive, hooks, &requiresTls);
  if (!fetched) {
    if (advice && requiresTls)
      *advice = net::kServerRequiresTls;
    return false;
  }
  // Renamed over the old settings file once it is complete: there is never a moment
  // without one, and after a power cut the new one is whole.
  files::AtomicFile replacement(c.MainDataFile, fetched->first);
  // The edits below go to the file that is not yet in place, so a failure before Commit leaves the
  // old settings file as it was.
  const fs::path& local = replacement.TempPath();
  try {
    // The code the server confirmed, whatever the file itself names.
    files::WriteCode(local, code);
    files::WriteUserReference(local, user);
    // The transfer mode that has just worked is stored for later sessions. Only active mode needs
    // writing: with `passive` true, the value in the received file stands.
    if (!passive) {
      if (auto config = files::ReadConfig(local)) {
        config->Passive = 0;
        files::WriteConfig(local, *config);
      }
    }
  } catch (const std::system_error&) {
    return false;
  }
  if (!replacement.Commit())
    return false;
  c.ActiveIdentityCode = code;
  ReloadIdentityContext(c);

  // The settings file is in place by now, so the outcome of the downloads below no longer changes
  // the return value.
  std::error_code ec;
  app::MakePrivateFolder(c.IdentityFolder, ec);
  net::FtpGet(net::ServiceEndpoint(c, c.ServerHost, passive), std::string("quorvi/") + files::kSharedPriceListName,
              c.IdentityFolder / files::kSharedPriceListName, net::FtpOptionsFrom(c.Settings));
  DownloadIdentityPriceLists(c, code, passive, hooks);
  files::WritePriceListsOk(c.MainDataFile, true);
  c.PriceListsOk = true;
  RecordPublishedVersions(c);
  return true;
}

bool ActivateIdentity(app::AppContext& c, const std::string& code, const TransferHooks& hooks) {
  if (!c.Identities)
    c.Identities = files::ListIdentityCodes(c.MainDataFile, c.MainDataReadOnly);
  // Case is ignored here, so a code typed in lower case does not add an identity that is already
  // listed in upper case.
  if (std::any_of(c.Identities->begin(), c.Identities->end(),
                  [&](const std::string& known) { return SameCode(known, code); }))
    return false;
  const bool passive = c.ServerConfig.Passive != 0;
  const auto fetched = FetchIdentityFile(c, code, passive, hooks);
  if (!fetched)
    return false;
  const auto& [local, identity] = *fetched;
  // The record is already in memory, so the downloaded file has done its work. Here, unlike in the
  // first activation, it does not become the settings file.
  RemoveFile(local);
  if (c.MainDataReadOnly)
    return false;
  files::WriteIdentity(c.MainDataFile, identity);
  // Keeps the context's list in step with the file, so that a second activation of the same code
  // is refused without reading the file again.
  c.Identities->push_back(identity.Code);
  std::error_code ec;
  app::MakePrivateFolder(c.IdentityFolder, ec);
  DownloadIdentityPriceLists(c, identity.Code, passive, hooks);
  return true;
}

bool EraseIdentity(app::AppContext& c, const std::string& code, const std::function<void()>& closeActive) {
  // Read before anything is deleted. This is the code the next start opens, which can differ from
  // the active one, so the two are compared with `code` separately.
  const std::string storedCode = files::ReadIdentityCode(c.MainDataFile, c.MainDataReadOnly);
  const bool wasActive = code == c.ActiveIdentityCode;
  if (wasActive && closeActive)
    closeActive();

  // Local files only for a code of the right shape: it becomes part of their names.
  if (files::IsIdentityCode(code)) {
    RemoveFile(c.IdentityFolder / (code + ".db"));
    std::error_code ec;
    std::vector<fs::path> lists;
    // The paths are collected first and removed afterwards, because whether a directory iterator
    // notices entries deleted during the walk is unspecified. If the folder cannot be opened, `ec`
    // is set and the loop body never runs.
    for (fs::directory_iterator it(c.IdentityFolder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // At least one character must stand between the code and the extension. With the
      // 11-character code AB123456789, the name AB123456789X.lst has 16 characters and matches,
      // while AB123456789.lst has 15 and does not.
      if (name.size() > code.size() + 4 && name.compare(0, code.size(), code) == 0 &&
          name.compare(name.size() - 4, 4, ".lst") == 0)
        lists.push_back(it->path());
    }
    for (const fs::path& list : lists)
      RemoveFile(list);
    // The services file is the only place here that names the packages, so it is read before it is
    // removed.
    const fs::path servicesFile = c.IdentityFolder / (code + ".dbs");
    if (fs::exists(servicesFile, ec)) {
      try {
        for (const auto& [key, service] : files::LoadServices(servicesFile))
          for (const std::string& package : {service.ThumbPackage, service.PhotoPackage})
            if (!PackageNameError(package)) {
              // Only names that passed PackageNameError get here, so a service record cannot lead
              // the removal out of the proofs folder.
              RemoveFile(c.ProofsFolder / package);
              RemoveFile(files::KeyIndexFile(c.ProofsFolder / package));
            }
      } catch (const files::InvalidFileFormat&) {
        // A damaged services file names no packages; it goes all the same.
      }
      RemoveFile(servicesFile);
    }
  }

  files::DeleteIdentity(c.MainDataFile, code);
  if (c.Identities)
    std::erase(*c.Identities, code);
  const bool anyLeft = c.Identities && !c.Identities->empty();
  // The start code is rewritten only if it named the erased identity; the first identity left then
  // takes its place.
  if (storedCode == code)
    files::WriteCode(c.MainDataFile, anyLeft ? c.Identities->front() : std::string());
  // True tells the caller that it has to switch to one of the remaining identities; the active
  // code in the context is not changed here.
  return wasActive && anyLeft;
}

bool RememberActiveIdentity(const app::AppContext& c) {
  if (c.MainDataReadOnly || !files::IsIdentityCode(c.ActiveIdentityCode))
    return false;
  try {
    files::WriteCode(c.MainDataFile, c.ActiveIdentityCode);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int SelectIdentitaResult(int modalResult, const std::string& chosenCode, std::string& activeCode) {
  // A dialog closed in another way leaves `activeCode` alone. With X active, result 1 and choice Y
  // store Y and give 1, while result 1 and choice X give 2.
  if (modalResult != kOk)
    return modalResult;
  if (chosenCode == activeCode)
    return kNothingChanged;
  activeCode = chosenCode;
  return kOk;
}

} // namespace quorvi::customer
