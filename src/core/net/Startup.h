#pragma once
// The start-up work with the studio's server: refreshing the identity data, the daily
// check for program and price-list updates, and the order in which the program entry
// runs them. Plain functions over the context, on the GUI thread before the main
// window exists. An unreachable server skips them silently.
#include <functional>
#include <optional>

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::net {

// Downloads the active identity's data file; when its VerInfo is newer, takes its
// server configuration, a newer identity record and the other identities' newer
// records into the main data file. The downloaded file is always removed.
void RefreshActiveIdentity(app::AppContext& context);
// The identity-record merge for every other identity of the main data file.
void RefreshOtherIdentities(app::AppContext& context);

// Downloads the update descriptor; true when a newer program or price list is offered.
// Then the descriptor stays for the update window and the price lists are marked not
// current. Records the check's date only after a successful download.
bool CheckForUpdates(app::AppContext& context);
// The same test for the five price lists only; writes nothing to the main data file.
bool CheckForPriceListUpdates(app::AppContext& context);

// The windows the program entry may show; each returns its modal result.
struct StartupDialogs {
  std::function<int()> ShowUpdate;        // Yes (6) ends the program
  std::function<int()> ShowRichiestaCode; // Cancel (2) ends the program
};

// Steps 3 to 5 of the program entry: the once-a-day refresh and update check with an
// active identity, the first-run dialog without one, then the removal of a leftover
// setup program. Returns the exit code when the program must end now.
std::optional<int> RunStartupChecks(app::AppContext& context, const StartupDialogs& dialogs);

} // namespace quorvi::net
