/*
 * Builds the context in one pass of InitContext: settings first, then paths and private folders,
 * then the diagnostic log, and last what the main data file says. The price-list and update-check
 * functions pass its paths, flags and read-only mark on to the files module. ReleaseContext puts
 * it back to the empty state from which InitContext also starts.
 */
#include "core/app/AppContext.h"

#include "core/app/DiagnosticLog.h"
#include "core/app/PrivateFiles.h"
#include "core/app/Version.h"
#include "core/files/DataFile.h"
#include "core/files/IdentityCode.h"

#include <ini.h>

#include <cstring>
#include <unistd.h>

namespace quorvi::app {
namespace fs = std::filesystem;

namespace {

int HostHandler(void* user, const char* section, const char* name, const char* value) {
  // inih calls this for each key. An empty Host is passed over, so it neither clears a host read
  // earlier nor hides the default; returning 1 reports the key as handled.
  if (strcasecmp(section, "UPDATE") == 0 && strcasecmp(name, "Host") == 0 && *value)
    *static_cast<std::string*>(user) = value;
  return 1;
}

} // namespace

const char* ProgramVersionText() {
  return QUORVI_PROGRAM_VERSION;
}

std::string ReadServerHost(const Path& dataFolder, const std::string& defaultHost) {
  std::string host;
  std::error_code ec;
  const Path ini = dataFolder / kIniFileName;
  if (fs::exists(ini, ec))
    ini_parse(ini.c_str(), HostHandler, &host);
  return host.empty() ? defaultHost : host;
}

void InitContext(AppContext& c, const Path& dataFolder, StudioSettings settings) {
  c = AppContext{};
  c.Settings = std::move(settings);
  files::SetProgramKey(c.Settings.ProgramKey);

  c.DataFolder = dataFolder;
  c.MainDataFile = dataFolder / kMainDataFileName;
  c.ProfileFile = dataFolder / kProfileFileName;
  c.ProofsFolder = dataFolder / kSubfolders[0];
  c.IdentityFolder = dataFolder / kSubfolders[1];
  c.OrdersFolder = dataFolder / kSubfolders[2];
  // Tightening comes first because MakePrivateFolder leaves an existing folder's access as it is;
  // the loop then only creates what is missing. A folder that cannot be made ends the start with
  // an exception.
  TightenDataFolder(dataFolder);
  for (const Path& folder : {c.ProofsFolder, c.IdentityFolder, c.OrdersFolder}) {
    std::error_code error;
    if (!MakePrivateFolder(folder, error))
      throw fs::filesystem_error("cannot create folder", folder, error);
  }

  // Set before CheckedSepaPayee, which logs why it refuses an account; with no log file chosen yet
  // that line would be lost.
  UseDiagnosticLog(dataFolder / kDiagnosticLogName);
  c.Payee = CheckedSepaPayee(c.Settings);
  c.ProgramVersion = ProgramVersionText();
  c.ServerHost = ReadServerHost(dataFolder, c.Settings.DefaultServerHost);
  c.ReplacedServiceIndex = -1;

  std::error_code ec;
  if (fs::exists(c.MainDataFile, ec)) {
    c.MainDataReadOnly = ::access(c.MainDataFile.c_str(), W_OK) != 0;
    const auto flags = files::ReadPriceUpdate(c.MainDataFile, c.MainDataReadOnly);
    c.PriceUpdatePending = files::IsPriceUpdatePending(flags);
    c.PriceUpdate = flags.value_or(files::PriceUpdateFlags{});
    c.ActiveIdentityCode = files::ReadIdentityCode(c.MainDataFile, c.MainDataReadOnly);
    // Without an active identity DatabaseFile stays empty and DataVersion keeps its defaults.
    if (!c.ActiveIdentityCode.empty()) {
      c.DatabaseFile = c.IdentityFolder / (c.ActiveIdentityCode + ".db");
      c.DataVersion = files::ReadVerInfo(c.MainDataFile, c.MainDataReadOnly).value_or(files::VerInfo{});
    }
    // Present but empty lists: the main data file exists, even if it names no active identity.
    c.Identities.emplace();
    c.Services.emplace();
  }
}

void ReleaseContext(AppContext& context) {
  context = AppContext{};
}

void AppContext::TakeIdentityOptions() {
  OrdersSuspended = ActiveIdentity.OrdersSuspended != 0;
  OrderMode = ActiveIdentity.OrderMode != 0;
  PhotoBooks = ActiveIdentity.PhotoBooks != 0;
}

void AppContext::TakeServiceOptions(const files::ServiceRecord& service) {
  PhotoLists = service.PhotoLists != 0;
  PhotoListCount = service.PhotoListCount;
  Videos = service.Videos != 0;
}

Path AppContext::PriceListPath(int index) const {
  return files::PriceListPath(IdentityFolder, ActiveIdentityCode, index);
}

// PhotoBooks is set by TakeIdentityOptions, so that must have run for the active identity first.
bool AppContext::PriceListsPresent() const {
  return files::PriceListsPresent(IdentityFolder, ActiveIdentityCode, PhotoBooks);
}

bool IsUpdateCheckDone(const AppContext& context) {
  return files::IsUpdateCheckDone(context.MainDataFile, files::Now(), context.MainDataReadOnly);
}

void SetLastUpdate(const AppContext& context, files::TDateTime date) {
  files::SetLastUpdate(context.MainDataFile, date);
}

void RemoveLeftoverSetup(const AppContext& context) {
  std::error_code ec;
  fs::remove(context.DataFolder / context.Settings.SetupFileName, ec);
}

} // namespace quorvi::app
