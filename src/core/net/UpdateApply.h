#pragma once
// Applying the updates the daily check found: the offer read from the descriptor it
// left, the downloads of the newer price lists and setup program, the price-list
// version bookkeeping and the flags that make the open orders be re-priced. The update
// window shows the rows and the progress; starting the setup is its job, and only
// with a verified signature.
#include "core/files/Records.h"

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::net {

inline constexpr int kUpdateItems = 6; // the program, then ST, SP, FL, AC and the shared list
inline constexpr int kUpdateApplied = 1;
inline constexpr int kUpdateStartSetup = 6;

struct UpdateRow {
  int Type = 0;        // 0 the program, 1..5 the price lists in index order
  std::string Name;    // "Quorvi", "Listino 1" .. "Listino 5"
  std::string Version; // the version text of the program, the number of a list
};

struct UpdateOffer {
  std::array<files::UpdateRecord, kUpdateItems> Records{};
  std::array<bool, kUpdateItems> Offered{};

  std::vector<UpdateRow> Rows() const;
  bool AnyIdentityList() const; // ST, SP, FL or AC
};

// Reads the descriptor in the data folder and deletes it: an offer is shown once. No
// descriptor, or a damaged one, offers nothing.
UpdateOffer TakeUpdateOffer(const app::AppContext& context);

struct UpdateHooks {
  std::function<void(size_t row, int state)> OnRowState; // 1 downloading, 2 done
  std::function<void(bool visible)> OnProgressShown;
  std::function<void(int permille, const std::string& status)> OnProgress;
  // Asked while a download runs, also while the server is silent; true cancels it.
  std::function<bool()> CancelRequested;
};

struct UpdateOutcome {
  int Result = kUpdateApplied;
  std::filesystem::path Setup;     // the verified setup program to start, with kUpdateStartSetup
  std::string SetupRefused;        // why a downloaded setup will not be started
  bool SetupNotDownloaded = false; // the offered setup did not arrive, and not because it was cancelled
};

// Runs every row of the offer. A failed list download keeps the old list; its version is
// recorded all the same. The setup program is started (kUpdateStartSetup) only when its
// signature, downloaded beside it, verifies against the settings' public key; otherwise
// it is deleted and SetupRefused says why. A setup download that fails or is cancelled
// leaves nothing behind.
UpdateOutcome ApplyUpdates(app::AppContext& context, const UpdateOffer& offer, const UpdateHooks& hooks = {});

// The message for a refused setup program.
std::string SetupRefusedMessage(const std::string& reason);

} // namespace quorvi::net
