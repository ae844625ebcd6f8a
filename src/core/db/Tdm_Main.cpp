#include "core/db/Tdm_Main.h"

#include "core/db/Schema.h"
#include "core/db/UnitOfWork.h"
#include "core/files/IdentityCode.h"

#include <exception>

namespace quorvi::db {
namespace {

bool KnownVersion(int version) {
  return version >= 0 && version <= kCurrentDatabaseVersion;
}

// Each step commits on its own, so a failure leaves the database at the last version reached.
void RunStep(SQLite::Database& db, void (*step)(SQLite::Database&)) {
  UnitOfWork unit(db);
  step(db);
  unit.Commit();
}

} // namespace

Tdm_Main::Tdm_Main(app::AppContext& context)
    : Context_(context), SQLPreferite_(Connection_, "Select * From PREFERITE Order by CHIAVE") {
  SQLPreferite_.SetDeleteSql("DELETE FROM PREFERITE WHERE CHIAVE = :Chiave;");
}

Tdm_Main::~Tdm_Main() {
  // The windows that set these handlers are gone by now.
  SQLPreferite_.Events = {};
  try {
    CloseDatabase();
  } catch (const std::exception&) {
    // Nothing can be reported at this point; the open transaction is rolled back.
  }
}

Path Tdm_Main::IdentityDatabase(const std::string& code) const {
  return Context_.IdentityFolder / (code + ".db");
}

std::optional<std::string> Tdm_Main::CreateDatabase() {
  const Path file = Context_.DatabaseFile;
  try {
    if (file.empty() || DatabaseFileExists(file))
      return std::nullopt;
    // An empty file is what a creation cut short leaves: it holds nothing.
    std::filesystem::remove(file);
  } catch (const std::exception&) {
    return "Impossibile controllare se il database esiste!";
  }
  try {
    Connection_.Create(file);
    for (const SchemaStatement& statement : kCreateStatements)
      Connection_.Db().exec(statement.Sql);
    Connection_.Close();
    return std::nullopt;
  } catch (const std::exception&) {
    Connection_.Abandon();
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    return "Impossibile creare il Database!";
  }
}

std::optional<std::string> Tdm_Main::OpenDatabase() {
  CloseDatabase();
  std::optional<std::string> problem = CreateDatabase();
  const Path file = Context_.DatabaseFile;
  if (!DatabaseFileExists(file))
    throw DatabaseError("Il database " + file.string() + " non esiste.");
  const int version = ProbeUserVersion(file);
  if (!KnownVersion(version))
    throw DatabaseError("Il database " + file.string() + " è di una versione (" + std::to_string(version) +
                        ") che questo programma non conosce: aggiornare il programma.");
  Connection_.Open(file);
  Context_.DatabaseVersionAtStart = ReadUserVersion();
  if (Context_.DatabaseVersionAtStart < kCurrentDatabaseVersion)
    MigrateDatabases();
  try {
    Apply([&] {
      AddLookupIndexes(Db());
      AddBookPhotoOrder(Db());
    });
  } catch (const SQLite::Exception&) {
    // A disk that refuses them leaves the lookups slower, and a database that never had
    // the book photos' place unable to show a book: it could not take an order anyway.
  }
  SQLPreferite_.Open();
  return problem;
}

void Tdm_Main::CloseDatabase() {
  SQLPreferite_.Close();
  Connection_.Close();
}

int Tdm_Main::ReadUserVersion() {
  const std::optional<Value> version = QueryValue(Db(), "pragma user_version;", {}, "user_version");
  return version ? static_cast<int>(version->AsInteger()) : 0;
}

void Tdm_Main::MigrateFile(const Path& file) {
  if (!DatabaseFileExists(file))
    return;
  const int version = ProbeUserVersion(file);
  if (version < 0 || version >= kCurrentDatabaseVersion)
    return;
  SQLite::Database db(file.string(), SQLite::OPEN_READWRITE, kBusyTimeoutMs);
  for (const MigrationStep& step : kMigrationSteps)
    if (step.From >= version)
      RunStep(db, step.Run);
}

void Tdm_Main::Reconnect(const Path& file) {
  if (!file.empty())
    Connection_.Open(file);
}

void Tdm_Main::MigrateDatabases() {
  const Path remembered = Connection_.FileName();
  Connection_.Close();
  try {
    std::vector<std::string> codes;
    if (std::filesystem::exists(Context_.MainDataFile))
      codes = files::ListIdentityCodes(Context_.MainDataFile, Context_.MainDataReadOnly);
    bool rememberedDone = false;
    for (const auto& code : codes) {
      const Path file = IdentityDatabase(code);
      rememberedDone = rememberedDone || file == remembered;
      MigrateFile(file);
    }
    // The open database is brought up even when its identity is not listed.
    if (!remembered.empty() && !rememberedDone)
      MigrateFile(remembered);
  } catch (const std::exception&) {
    try {
      Reconnect(remembered);
    } catch (const std::exception&) {
      // The migration's own error is the one to report.
    }
    throw;
  }
  Reconnect(remembered);
  Context_.DatabaseVersionAtStart = kCurrentDatabaseVersion;
}

} // namespace quorvi::db
