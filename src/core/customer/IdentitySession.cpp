/*
 * Keeps the active identity's record, database and services in step within the shared application
 * context. Start and SwitchIdentity follow the same path: the record first, then the database
 * path, the database itself and the service list, which leaves no service open. The identity code
 * in the context has to be set before these steps, since the record and both file names are
 * derived from it. The window is told of the database closing and opening through OnDatabase.
 */
#include "core/customer/IdentitySession.h"

#include "core/app/AppContext.h"
#include "core/customer/IdentityActivation.h"
#include "core/customer/LocalNames.h"
#include "core/customer/ServiceDownload.h"
#include "core/db/FavouriteColumns.h"
#include "core/db/Refresh.h"
#include "core/files/Settings.h"
#include "core/orders/ConfirmOrder.h"

#include <SQLiteCpp/Exception.h>

#include <cstdio>

namespace quorvi::customer {

// The FTP options are taken from the settings once, here; settings changed later do not reach this
// client.
TIdentitySession::TIdentitySession(app::AppContext& context)
    : Context_(context), Database_(context),
      Ftp_(std::make_unique<net::TServizioFTP>(net::FtpOptionsFrom(context.Settings))) {}

// Runs before the members are destroyed, so the client still exists; after that Ftp_ goes before
// Database_, in reverse order of declaration.
TIdentitySession::~TIdentitySession() {
  Ftp_->Logout();
}

DatabaseOpening TIdentitySession::Start() {
  const auto& file = Context_.MainDataFile;
  const bool readOnly = Context_.MainDataReadOnly;
  Context_.ServerConfig = files::ReadConfig(file, readOnly).value_or(files::Config{});
  Context_.Identities = files::ListIdentityCodes(file, readOnly);
  LoadIdentity();
  Context_.PriceListsOk = files::ReadPriceListsOk(file, readOnly);
  // A path the context already holds is kept; only an empty one is derived from the identity code.
  if (Context_.DatabaseFile.empty())
    Context_.DatabaseFile = Context_.IdentityFolder / (Context_.ActiveIdentityCode + ".db");
  DatabaseOpening opening = OpenDatabase();
  LoadServices();
  return opening;
}

ServerConnection TIdentitySession::ConnectServer() {
  return customer::ConnectServer(*Ftp_, Context_);
}

IdentitySwitch TIdentitySession::SwitchIdentity(const std::string& code, bool evenWithoutServer) {
  IdentitySwitch result;
  const std::string previous = Context_.ActiveIdentityCode;
  Context_.ActiveIdentityCode = code;
  // The tests run from left to right and stop early: a login that still answers NoOp is enough,
  // otherwise a new login is tried, and only if that fails does `evenWithoutServer` decide. The
  // new code is already in the context, so the attempt is made for the new identity.
  if (!(Ftp_->IsLoggedIn() && Ftp_->NoOp()) && !ConnectServer().LoggedIn && !evenWithoutServer) {
    Context_.ActiveIdentityCode = previous;
    // The identity dialog may have closed the database. The record and the database path still
    // belong to the previous identity here, so reopening brings back its own data.
    if (const auto reopened = ReopenDatabase())
      result.Database = *reopened;
    return result;
  }
  LoadIdentity();
  // Folders are entered relative to the current one, which is the previous identity's:
  // a fresh login starts again from the account's home.
  result.Server = ConnectServer();
  // The old database is closed while the context still holds its path. The new path must be set
  // before OpenDatabase, which is given none.
  CloseDatabase();
  Context_.DatabaseFile = Context_.IdentityFolder / (Context_.ActiveIdentityCode + ".db");
  result.Database = OpenDatabase();
  LoadServices();
  result.Switched = true;
  result.Remembered = RememberActiveIdentity(Context_);
  return result;
}

void TIdentitySession::CloseDatabase() {
  // Without this test, a second call would send the window another Closing notice for a database
  // that is already closed.
  if (!Database_.SQLite3Con().IsOpen())
    return;
  if (OnDatabase)
    OnDatabase(DatabaseNotice::Closing);
  Database_.CloseDatabase();
}

std::optional<DatabaseOpening> TIdentitySession::ReopenDatabase() {
  if (Database_.SQLite3Con().IsOpen())
    return std::nullopt;
  return OpenDatabase();
}

const files::ServiceRecord* TIdentitySession::CurrentService() const {
  const int index = Context_.CurrentServiceIndex;
  // With three services the valid indexes are 0 to 2; -1 is the value set in this class for no
  // open service.
  if (!Context_.Services || index < 0 || index >= static_cast<int>(Context_.Services->size()))
    return nullptr;
  return &(*Context_.Services)[static_cast<size_t>(index)].second;
}

std::optional<std::string> TIdentitySession::OpenService() {
  const files::ServiceRecord* service = CurrentService();
  if (!service)
    return std::nullopt;
  // Both names are checked before any option is taken over, so a refused service leaves no options
  // behind in the context.
  for (const auto* name : {&service->ThumbPackage, &service->PhotoPackage})
    if (auto problem = PackageNameError(*name)) {
      Context_.CurrentServiceIndex = -1;
      return problem;
    }
  Context_.TakeServiceOptions(*service);
  db::RefreshKeepPosition(Database_.SQLPreferite());
  return std::nullopt;
}

void TIdentitySession::FinishReplacedService() {
  customer::FinishReplacedService(Context_);
}

void TIdentitySession::DeleteServiceFavourites(const std::string& serviceNumber) {
  Database_.DeleteServiceFavourites(serviceNumber);
  db::RefreshKeepPosition(Database_.SQLPreferite());
}

bool TIdentitySession::ToggleCurrentFavourite() {
  db::DataSet& favourites = Database_.SQLPreferite();
  if (!favourites.Active() || favourites.IsEmpty())
    return false;
  // The code and the tick are read before Apply, while the query still stands on the chosen row. A
  // ticked row gives 0, an unticked one 1.
  const int64_t code = favourites.Get(db::col::kCodice).AsInteger();
  const int checked = favourites.Get(db::col::kChecked).AsBoolean() ? 0 : 1;
  Database_.Apply([&] { Database_.SetFavouriteChecked(code, checked); });
  return true;
}

void TIdentitySession::DeleteCurrentFavourite() {
  Database_.Apply([&] { Database_.SQLPreferite().Delete(); });
}

void TIdentitySession::LoadIdentity() {
  Context_.ActiveIdentity =
      files::ReadIdentity(Context_.ActiveIdentityCode, Context_.MainDataFile, Context_.MainDataReadOnly)
          .value_or(files::IdentityRecord{});
  Context_.TakeIdentityOptions();
}

DatabaseOpening TIdentitySession::OpenDatabase() {
  DatabaseOpening opening;
  opening.Problem = Database_.OpenDatabase();
  // An order the studio accepted before the program ended is closed now, and its
  // favourites lose their order flags. A disk still full leaves it for the next start.
  try {
    opening.FinishedOrders = orders::FinishAcceptedOrders(Database_, Context_);
  } catch (const SQLite::Exception& error) {
    std::fprintf(stderr, "quorvi: closing accepted orders: %s\n", error.what());
  }
  // The query was opened before the orders were closed, so it would still show the old order
  // flags. The refresh comes before the Opened notice, so the window reads the new ones.
  if (!opening.FinishedOrders.empty())
    Database_.SQLPreferite().Refresh();
  if (OnDatabase)
    OnDatabase(DatabaseNotice::Opened);
  return opening;
}

void TIdentitySession::LoadServices() {
  Context_.ServicesFile = Context_.IdentityFolder / (Context_.ActiveIdentityCode + ".dbs");
  Context_.Services = files::LoadServices(Context_.ServicesFile);
  // An index from the previous list could point at an unrelated service in the new one.
  Context_.CurrentServiceIndex = -1;
}

} // namespace quorvi::customer
