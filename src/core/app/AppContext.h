#pragma once
// The application context: folders and files of the data folder, the active identity
// and its records, the identity and service lists and the option flags. Built once at
// start-up, read and written by the windows on the GUI thread only.
#include "core/app/SepaPayee.h"
#include "core/app/StudioSettings.h"
#include "core/files/Records.h"
#include "core/files/Settings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvi::app {

using Path = std::filesystem::path;

inline constexpr const char* kSubfolders[3] = {"qvprovini", "qvIdentita", "ordini"};
inline constexpr const char* kMainDataFileName = "quorvi.dat";
inline constexpr const char* kProfileFileName = "quorvi.prf";
inline constexpr const char* kIniFileName = "quorvi.ini";
inline constexpr const char* kDescriptorFileName = "quorvi.upd";

struct AppContext {
  Path DataFolder, ProofsFolder, IdentityFolder, OrdersFolder;
  Path MainDataFile, ProfileFile, DatabaseFile, ServicesFile;
  std::string ProgramVersion;
  bool MainDataReadOnly = false;
  std::string ActiveIdentityCode;
  files::VerInfo DataVersion;
  files::Config ServerConfig;
  files::IdentityRecord ActiveIdentity;
  // Present only when the main data file existed at start.
  std::optional<std::vector<std::string>> Identities;
  std::optional<files::ServiceList> Services;
  std::string ServerHost;
  bool PriceListsOk = true;
  bool PriceUpdatePending = false;
  files::PriceUpdateFlags PriceUpdate{};
  int CurrentServiceIndex = -1;
  int ReplacedServiceIndex = -1;
  int DatabaseVersionAtStart = 0;
  bool OrdersSuspended = false, OrderMode = false, PhotoBooks = false;
  bool PhotoLists = false;
  int PhotoListCount = 0;
  bool Videos = false;
  StudioSettings Settings;
  // The studio's account for the bank-transfer payment code, checked from Settings.
  std::optional<SepaPayee> Payee;

  Path PriceListPath(int index) const;
  bool PriceListsPresent() const;
  Path DescriptorFile() const { return DataFolder / kDescriptorFileName; }
  // Takes the option flags of the active identity, or of the service shown.
  void TakeIdentityOptions();
  void TakeServiceOptions(const files::ServiceRecord& service);
};

// The program's version, four numbers joined by dots.
const char* ProgramVersionText();

// Fills the context from the data folder. The subfolders are created when missing, for
// the user alone; what an older run left readable by others is tightened.
void InitContext(AppContext& context, const Path& dataFolder, StudioSettings settings);
void ReleaseContext(AppContext& context);

// "Host" of section "UPDATE" in quorvi.ini, or the default server host.
std::string ReadServerHost(const Path& dataFolder, const std::string& defaultHost);

bool IsUpdateCheckDone(const AppContext& context);
void SetLastUpdate(const AppContext& context, files::TDateTime date);
// Deletes a setup program left in the data folder by an earlier update.
void RemoveLeftoverSetup(const AppContext& context);

} // namespace quorvi::app
