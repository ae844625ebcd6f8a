#pragma once
// The identity database's schema (user_version 3) and the steps that bring older
// databases to it, one function per step.
#include <SQLiteCpp/Database.h>

#include <array>

namespace quorvi::db {

inline constexpr int kCurrentDatabaseVersion = 3;

// The statements that build a new database, in order, executed exactly as written.
extern const std::array<const char*, 32> kCreateStatements;

// Indexes for the lookups of the order pages, come after version 3. Older programs do
// not mind them, so they take no new version: each open makes those still missing.
void AddLookupIndexes(SQLite::Database& db);

// Each step runs inside the caller's transaction and ends by setting user_version.
void MigrateVersion0To1(SQLite::Database& db);
void MigrateVersion1To2(SQLite::Database& db);
void MigrateVersion2To3(SQLite::Database& db);

} // namespace quorvi::db
