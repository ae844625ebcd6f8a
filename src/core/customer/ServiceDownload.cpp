/*
 * Adds services to the active identity's list and downloads their packages. A service is first
 * activated from its small record file, then selected, which fetches its preview through
 * DownloadPreview and writes a proof package from the server's listing through BuildProofPackage.
 * Downloading again uses the same two steps with temporary names, and the old packages stay until
 * both have succeeded. The link between them is ReplacedServiceIndex in the context: while it is
 * not -1, BuildProofPackage writes to the temporary file, and for the open service it stays set
 * until FinishReplacedService swaps the files in.
 */
#include "core/customer/ServiceDownload.h"

#include "core/app/AppContext.h"
#include "core/customer/DownloadLimits.h"
#include "core/customer/LocalNames.h"
#include "core/customer/PackageCheck.h"
#include "core/files/AtomicWrite.h"
#include "core/files/DataFile.h"
#include "core/files/Settings.h"
#include "core/net/FtpTransfer.h"
#include "core/net/SafeName.h"
#include "core/net/UpdateProgress.h"

#include <strings.h>

#include <algorithm>
#include <map>
#include <system_error>

namespace quorvi::customer {
namespace fs = std::filesystem;

namespace {

// The error code overload keeps a missing or locked file from throwing; callers treat the removal
// as best effort.
void RemoveFile(const fs::path& file) {
  std::error_code ec;
  fs::remove(file, ec);
}

// The message for a service whose package names may not become local files.
std::optional<std::string> PackagesError(const files::ServiceRecord& service) {
  if (auto error = PackageNameError(service.ThumbPackage))
    return error;
  return PackageNameError(service.PhotoPackage);
}

// An explicit services file in the context wins; otherwise the name comes from the identity's
// code, so code "AB" gives "AB.dbs" in the identity's folder.
fs::path ServicesFileOf(const app::AppContext& c) {
  return c.ServicesFile.empty() ? c.IdentityFolder / (c.ActiveIdentityCode + ".dbs") : c.ServicesFile;
}

// Resets ReplacedServiceIndex however the re-download of a service not open ends.
class ReplacedIndexScope {
public:
  // The index must be set before BuildProofPackage runs, which reads it to choose its target file.
  ReplacedIndexScope(app::AppContext& c, int index) : Context_(c) { Context_.ReplacedServiceIndex = index; }
  ~ReplacedIndexScope() {
    if (!Kept_)
      Context_.ReplacedServiceIndex = -1;
  }
  ReplacedIndexScope(const ReplacedIndexScope&) = delete;
  ReplacedIndexScope& operator=(const ReplacedIndexScope&) = delete;
  // For the open service, whose swap comes later and needs the index to find the record.
  void Keep() { Kept_ = true; }

private:
  app::AppContext& Context_;
  bool Kept_ = false;
};

void RemoveTemporaryPackages(const app::AppContext& c) {
  RemoveFile(c.ProofsFolder / kPreviewTempName);
  RemoveFile(c.ProofsFolder / kProofsTempName);
}

// Each temporary package renamed over the one it replaces: the service is never left
// without a package.
void SwapInTemporaryPackages(const app::AppContext& c, const files::ServiceRecord& service) {
  std::error_code ec;
  // Each package is looked for on its own, so a missing temporary file does not stop the other
  // from being swapped in.
  if (fs::exists(c.ProofsFolder / kProofsTempName, ec))
    fs::rename(c.ProofsFolder / kProofsTempName, c.ProofsFolder / service.PhotoPackage, ec);
  if (fs::exists(c.ProofsFolder / kPreviewTempName, ec))
    fs::rename(c.ProofsFolder / kPreviewTempName, c.ProofsFolder / service.ThumbPackage, ec);
}

// Lets the grid list the package without a scan; without it, the first open writes it.
void WriteKeyIndex(const fs::path& package, const fs::path& index) {
  // The index is only a shortcut, so failing to write it must not fail a download that is
  // otherwise complete.
  try {
    files::TDataFile(package, true).WriteKeyIndex(index);
  } catch (const std::exception&) {
  }
}

// The subject of the download messages.
constexpr const char* kPackageWhat = "il pacchetto del servizio";

// The list is optional and is tested first; -1, the value for no service, fails the range test.
bool ValidIndex(const app::AppContext& c, int index) {
  return c.Services && index >= 0 && index < static_cast<int>(c.Services->size());
}

} // namespace

Outcome ActivateService(app::AppContext& c, const std::string& code) {
  if (!c.Services)
    c.Services.emplace();
  // Codes are compared without regard to case, so "ab12" counts as present when the list holds
  // "AB12".
  if (std::any_of(c.Services->begin(), c.Services->end(),
                  [&](const auto& entry) { return strcasecmp(entry.first.c_str(), code.c_str()) == 0; }))
    return {};
  // Checked before the code becomes part of a local path and of a remote one.
  if (!IsServiceCode(code))
    return {false, "Il codice del servizio è formato da " + std::to_string(kServiceCodeLength) + " lettere o cifre."};
  const fs::path local = c.DataFolder / (code + ".qrs");
  // Passive mode is fixed here, while the package transfers follow the server configuration.
  if (!net::FtpGet(IdentityEndpoint(c, true), c.ActiveIdentity.ServerFolder + "/" + code + ".qrs", local,
                   net::FtpOptionsFrom(c.Settings)))
    return {};
  std::optional<files::ServiceRecord> service;
  try {
    service = files::ReadService(local, code);
  } catch (const files::InvalidFileFormat&) {
  }
  // The fetched file is only a carrier for the record and goes whether or not it could be parsed;
  // an invalid one then ends as a failure without a message.
  RemoveFile(local);
  if (!service)
    return {};
  if (auto error = PackagesError(*service))
    return {false, *error};
  // The file comes first: if writing throws, the list in memory has not gained a service that was
  // never saved.
  files::WriteService(ServicesFileOf(c), service->Key, *service);
  c.Services->emplace_back(service->Key, *service);
  return {true, {}};
}

Outcome DownloadPreview(const app::AppContext& c, const std::string& remotePath, const std::string& localName,
                        const TransferHooks& hooks) {
  if (PackageNameError(localName))
    return {};
  // Shows an empty bar at once, as the login that follows may block before any byte arrives.
  if (hooks.OnProgress)
    hooks.OnProgress(0, "");
  net::DownloadProgress progress(hooks.OnProgress);
  net::TServizioFTP client(net::FtpOptionsFrom(c.Settings));
  client.SetEndpoint(IdentityEndpoint(c, c.ServerConfig.Passive != 0));
  // Set before Login, so that the user can already cancel while the connection is being made.
  client.SetCancelCheck(hooks.CancelRequested);
  if (!client.Login())
    return {false, client.ServerRequiresTls() ? net::kServerRequiresTls : ""};
  client.ChangeWorkingDir(c.ActiveIdentity.ServerFolder);
  std::error_code ec;
  fs::create_directories(c.ProofsFolder, ec);
  const int64_t size = client.FileSize(remotePath);
  const int64_t limit = PackageLimit(c.Settings);
  if (auto refusal = RefuseDownload(kPackageWhat, size, limit, c.ProofsFolder))
    return {false, *refusal};
  progress.SetSize(size);
  ReceiveLimit receiving(client, limit, progress.Hook());
  client.SetStatusHook(receiving.Hook());
  // Checked beside the package it replaces, so a bad download never takes its place.
  const fs::path target = c.ProofsFolder / localName;
  // Every return before Commit leaves the target as it was, so the checks below may simply give
  // up.
  files::AtomicFile replacement(target, files::Durability::Cached, ".new");
  const fs::path& arrived = replacement.TempPath();
  // Checked while it arrives, so the check hardly adds to the download's time.
  TPreviewPackageCheck check;
  client.SetDataTap([&check](std::span<const uint8_t> block) { check.Feed(block); });
  const bool ok = client.RetrieveFile(remotePath, arrived, size);
  // The tap holds a reference to check, which is destroyed before client; it is taken off before
  // the client does anything more.
  client.SetDataTap({});
  client.SetStatusHook({});
  client.Logout();
  // The limit is asked about first, because an aborted transfer would otherwise end in the failure
  // without a message.
  if (receiving.Exceeded())
    return {false, receiving.Message(kPackageWhat)};
  if (!ok)
    return {};
  if (auto damage = check.Finish())
    return {false, *damage};
  // Written for the file that arrived; the rename keeps what it vouches for.
  WriteKeyIndex(arrived, files::KeyIndexFile(target));
  if (!replacement.Commit())
    return {false, "Impossibile salvare il pacchetto del servizio in " + target.string() + ": " +
                       replacement.Failure().message()};
  return {true, {}};
}

// A listed "Foto_00012.jpg" becomes Nome "00012.jpg", its last 9 characters, and Numero "00012". A
// later "Altra_00012.JPG" gives the same number and takes over the first one's place in the order.
std::vector<files::ProofDescriptor> ProofDescriptorsFromListing(const std::vector<net::FtpListItem>& listing,
                                                                const std::string& serviceFolder) {
  std::vector<files::ProofDescriptor> descriptors;
  std::map<std::string, size_t> byNumber;
  for (const net::FtpListItem& item : listing) {
    const std::string& name = item.Name;
    // The length test comes before the pointer arithmetic, which would start ahead of a name
    // shorter than 3 characters.
    if (item.IsFolder || name.size() < 3 || strcasecmp(name.c_str() + name.size() - 3, "JPG") != 0)
      continue;
    files::ProofDescriptor d;
    d.Nome = LastCharacters(name, kProofNameLength);
    const size_t dot = d.Nome.rfind('.');
    d.Numero = dot == std::string::npos ? d.Nome : d.Nome.substr(0, dot);
    // The shortened name is what gets tested, as it is the one kept. A file called just ".jpg" has
    // an empty number and could not serve as a key.
    if (!net::IsPlainFileName(d.Nome) || d.Nome.find("..") != std::string::npos || d.Numero.empty())
      continue;
    d.Root = serviceFolder;
    d.Size64 = item.Size;
    // The map holds positions in the vector: a new number gets the position about to be filled, a
    // known one returns its old position.
    const auto [at, added] = byNumber.emplace(d.Numero, descriptors.size());
    if (added)
      descriptors.push_back(std::move(d));
    else
      descriptors[at->second] = std::move(d);
  }
  return descriptors;
}

bool BuildProofPackage(const app::AppContext& c, int serviceIndex, const TransferHooks& hooks) {
  if (!ValidIndex(c, serviceIndex))
    return false;
  const files::ServiceRecord& service = (*c.Services)[static_cast<size_t>(serviceIndex)].second;
  // During a re-download the record's own package must stay untouched, so the descriptors go to
  // the temporary name.
  const std::string target = c.ReplacedServiceIndex != -1 ? kProofsTempName : service.PhotoPackage;
  if (PackageNameError(target))
    return false;
  net::TServizioFTP client(net::FtpOptionsFrom(c.Settings));
  client.SetEndpoint(IdentityEndpoint(c, c.ServerConfig.Passive != 0));
  client.SetCancelCheck(hooks.CancelRequested);
  if (!client.Login())
    return false;
  client.ChangeWorkingDir(c.ActiveIdentity.ServerFolder);
  std::error_code ec;
  fs::create_directories(c.ProofsFolder, ec);
  const auto listing = client.List(service.ServerFolder);
  // The listing is already in memory, so the connection need not stay open while the package is
  // written.
  client.Logout();
  if (!listing || listing->empty())
    return false;
  // Opened only once there is a listing, so a failed login or an empty folder does not touch the
  // package.
  files::TDataFile package(c.ProofsFolder / target);
  for (const files::ProofDescriptor& d : ProofDescriptorsFromListing(*listing, service.ServerFolder))
    if (package.Write("DATA", d.Numero, d.ToBytes()) < 0)
      return false;
  return true;
}

SelectOutcome SelectService(app::AppContext& c, int serviceIndex, const TransferHooks& hooks) {
  if (!ValidIndex(c, serviceIndex))
    return {};
  // Bound by reference, so the mark set below changes the list itself.
  auto& [key, service] = (*c.Services)[static_cast<size_t>(serviceIndex)];
  if (service.PreviewDownloaded)
    return {kServiceChosen, {}};
  if (auto error = PackagesError(service))
    return {kServiceUnchanged, *error};
  if (const Outcome download =
          DownloadPreview(c, service.ServerFolder + "/" + kPreviewRemoteName, service.ThumbPackage, hooks);
      !download)
    return {kServiceUnchanged, download.Error};
  // Set only after the preview is in place, then saved, so the next selection returns at once
  // without a download.
  service.PreviewDownloaded = 1;
  files::WriteService(ServicesFileOf(c), service.Key, service);
  BuildProofPackage(c, serviceIndex, hooks);
  return {kServiceChosen, {}};
}

// With current 3, choosing 3 gives 2, and choosing 5 moves current to 5 and gives 1. Other modal
// results, such as 4 for a restart, pass through and leave current alone.
int SelectServizioResult(int modalResult, int selected, int& current) {
  if (modalResult != kServiceChosen)
    return modalResult;
  if (selected == current)
    return kServiceUnchanged;
  current = selected;
  return kServiceChosen;
}

SelectOutcome RedownloadService(app::AppContext& c, int serviceIndex,
                                const std::function<void(const std::string& serviceNumber)>& deleteFavourites,
                                const TransferHooks& hooks) {
  if (!ValidIndex(c, serviceIndex))
    return {};
  // A copy, so the record stays usable whatever deleteFavourites does to the list.
  const files::ServiceRecord service = (*c.Services)[static_cast<size_t>(serviceIndex)].second;
  if (auto error = PackagesError(service))
    return {kServiceUnchanged, *error};
  const bool open = serviceIndex == c.CurrentServiceIndex;
  ReplacedIndexScope replaced(c, serviceIndex);
  // Leftovers of an earlier attempt go first, or the new descriptors could join those of an old
  // temporary package.
  RemoveTemporaryPackages(c);
  const Outcome download = DownloadPreview(c, service.ServerFolder + "/" + kPreviewRemoteName, kPreviewTempName, hooks);
  // The listing is not asked for when the preview failed. If only the listing fails,
  // download.Error is empty and no message is shown.
  if (!download || !BuildProofPackage(c, serviceIndex, hooks)) {
    RemoveTemporaryPackages(c);
    return {kServiceUnchanged, download.Error};
  }
  // Favourites are dropped only now that both new packages exist; a failure above keeps them.
  if (deleteFavourites)
    deleteFavourites(service.Number);
  // The open service keeps its packages for now: the index stays set and the swap is left to
  // FinishReplacedService.
  if (open) {
    replaced.Keep();
    return {kServiceRestart, {}};
  }
  SwapInTemporaryPackages(c, service);
  return {kServiceReplaced, {}};
}

void FinishReplacedService(app::AppContext& c) {
  // An index of -1 fails this test, so calling it with nothing pending changes no file.
  if (ValidIndex(c, c.ReplacedServiceIndex)) {
    const files::ServiceRecord& service = (*c.Services)[static_cast<size_t>(c.ReplacedServiceIndex)].second;
    // The names are tested again because they become the targets of the renames.
    if (!PackagesError(service))
      SwapInTemporaryPackages(c, service);
  }
  c.ReplacedServiceIndex = -1;
}

} // namespace quorvi::customer
