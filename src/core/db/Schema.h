#pragma once
// The identity database's schema (user_version 4) and the steps that bring older
// databases to it, one function per step.
#include <SQLiteCpp/Database.h>

#include <array>
#include <string_view>

namespace quorvi::db {

inline constexpr int kCurrentDatabaseVersion = 4;

// A statement that builds part of a new database, named by the table, index or trigger
// it makes ("user_version" for the closing pragma).
struct SchemaStatement {
  std::string_view Name;
  const char* Sql;
};

// The statements that build a new database, in order, executed exactly as written.
extern const std::array<SchemaStatement, 32> kCreateStatements;
// The one of kCreateStatements that makes `name`; throws std::out_of_range for another.
const char* CreateStatement(std::string_view name);

// The statements the upgrades share with a new database.
extern const char* const kCreateNordMail;
extern const char* const kCreateNumOrdineIndex;
extern const char* const kCreateInvioOrdini;
extern const char* const kCreateTotaleConSpeseTrigger;

// Indexes for the lookups of the order pages, come after version 3. Older programs do
// not mind them, so they take no new version: each open makes those still missing.
void AddLookupIndexes(SQLite::Database& db);
// The place of each photo in its book (FOTOL.POSIZIONE), null until the customer
// reorders the book. Older programs ignore the column, so it takes no new version either.
void AddBookPhotoOrder(SQLite::Database& db);

// Each step runs inside the caller's transaction and ends by setting user_version.
void MigrateVersion0To1(SQLite::Database& db);
void MigrateVersion1To2(SQLite::Database& db);
void MigrateVersion2To3(SQLite::Database& db);
void MigrateVersion3To4(SQLite::Database& db);

// The steps in order: a database of version From takes this step and every later one.
struct MigrationStep {
  int From;
  void (*Run)(SQLite::Database& db);
};
extern const std::array<MigrationStep, 4> kMigrationSteps;

} // namespace quorvi::db
