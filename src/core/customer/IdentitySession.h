#pragma once
// The active identity's session behind the main window: it writes the identity's part
// of the application context, owns the identity's database module and the connection
// on the identity's own FTP account, and opens the service chosen. The window asks,
// shows what comes back, and hears when the database closes or opens again (its data
// sets must let go of the connection first).
//
// Threading: the GUI thread only, like the database module and the context.
#include "core/customer/ProofOnDemand.h"
#include "core/db/Tdm_Main.h"
#include "core/net/FtpClient.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::customer {

// What opening the identity's database brought.
struct DatabaseOpening {
  // "Impossibile creare il Database!" when the new database could not be made.
  std::optional<std::string> Problem;
  // Orders the studio accepted before the program ended, closed now.
  std::vector<std::string> FinishedOrders;
};

struct IdentitySwitch {
  // False when the server could not be reached: the previous identity stays active.
  bool Switched = false;
  ServerConnection Server;
  DatabaseOpening Database;
  // The next start comes back to this identity.
  bool Remembered = false;
};

class TIdentitySession {
public:
  enum class DatabaseNotice { Closing, Opened };

  // The context must outlive the session; nothing is read before Start.
  explicit TIdentitySession(app::AppContext& context);
  // Logs out of the server; the database module commits and disconnects.
  ~TIdentitySession();
  TIdentitySession(const TIdentitySession&) = delete;
  TIdentitySession& operator=(const TIdentitySession&) = delete;

  app::AppContext& Context() { return Context_; }
  db::Tdm_Main& Database() { return Database_; }
  net::TServizioFTP& Ftp() { return *Ftp_; }

  // Told before the database closes and after it opened.
  std::function<void(DatabaseNotice)> OnDatabase;

  // The start: the server settings, the identities, the active identity's record and
  // options, the price lists' state, its database and its service list.
  DatabaseOpening Start();
  // Logs in with the context's server settings and enters the identity's folder.
  ServerConnection ConnectServer();
  void Logout() { Ftp_->Logout(); }

  // The identity becomes `code`: its record, a fresh login, its database and its
  // services, no service open. Without the server the switch is refused, unless
  // `evenWithoutServer` (the previous identity was erased and cannot be gone back to).
  IdentitySwitch SwitchIdentity(const std::string& code, bool evenWithoutServer);
  // Closes the database (the identity dialog is about to erase the active identity);
  // nothing when it is closed already.
  void CloseDatabase();
  // Opens the active identity's database again if something closed it; nothing when open.
  std::optional<DatabaseOpening> ReopenDatabase();

  // The service of CurrentServiceIndex, or nothing when none is open.
  const files::ServiceRecord* CurrentService() const;
  // Takes the chosen service's options. A package name that cannot be a local file
  // closes the service: the message for the user is returned.
  std::optional<std::string> OpenService();
  // Puts a re-downloaded open service in place; the program restarts afterwards.
  void FinishReplacedService();
  // The service was removed: its favourites go, and the change is kept.
  void DeleteServiceFavourites(const std::string& serviceNumber);
  // The favourite at the query's position is ticked or unticked; false when there is none.
  bool ToggleCurrentFavourite();
  // The favourite at the query's position goes, and the change is kept.
  void DeleteCurrentFavourite();

private:
  void LoadIdentity();
  DatabaseOpening OpenDatabase();
  void LoadServices();

  app::AppContext& Context_;
  db::Tdm_Main Database_;
  std::unique_ptr<net::TServizioFTP> Ftp_;
};

} // namespace quorvi::customer
