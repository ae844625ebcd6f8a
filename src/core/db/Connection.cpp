#include "core/db/Connection.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <array>
#include <cstring>
#include <fstream>

namespace quorvi::db {
namespace {

constexpr char kSqliteMagic[] = "SQLite format 3";

bool HasSqliteHeader(const Path& file) {
  std::ifstream in(file, std::ios::binary);
  std::array<char, sizeof kSqliteMagic> head{};
  return in.read(head.data(), head.size()) && std::memcmp(head.data(), kSqliteMagic, sizeof kSqliteMagic) == 0;
}

std::string NotADatabase(const Path& file) {
  return "Il file " + file.string() + " non è un database valido.";
}

int ReadUserVersion(const Path& file, int flags) {
  SQLite::Database db(file.string(), flags, kBusyTimeoutMs);
  // Reading the schema proves the file is readable beyond its header.
  db.execAndGet("SELECT count(*) FROM sqlite_master");
  return db.execAndGet("pragma user_version;").getInt();
}

} // namespace

bool DatabaseFileExists(const Path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > 0 && !ec;
}

int ProbeUserVersion(const Path& file) {
  if (!HasSqliteHeader(file))
    throw DatabaseError(NotADatabase(file));
  try {
    try {
      return ReadUserVersion(file, SQLite::OPEN_READONLY);
    } catch (const SQLite::Exception& e) {
      // A journal left by a crash in the middle of a commit: only a writer can roll it
      // back, which restores the database as last committed.
      if ((e.getErrorCode() & 0xff) != SQLITE_READONLY)
        throw;
      return ReadUserVersion(file, SQLite::OPEN_READWRITE);
    }
  } catch (const SQLite::Exception& e) {
    const int code = e.getErrorCode() & 0xff;
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT)
      throw DatabaseError(NotADatabase(file) + " (" + e.what() + ")");
    // Locked by another program, unreadable, ...: the file may well be a sound database.
    throw DatabaseError("Impossibile leggere il database " + file.string() + ": " + e.what());
  }
}

Connection::~Connection() {
  try {
    Close();
  } catch (const SQLite::Exception&) {
    // The destructor must not throw; the rollback that follows loses only what failed.
  }
}

void Connection::Open(const Path& file) {
  Close();
  if (!DatabaseFileExists(file))
    throw DatabaseError("Il database " + file.string() + " non esiste.");
  ProbeUserVersion(file);
  try {
    Db_ = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE, kBusyTimeoutMs);
    FileName_ = file;
    Begin();
  } catch (const SQLite::Exception& e) {
    Db_.reset();
    FileName_.clear();
    throw DatabaseError("Impossibile aprire il database " + file.string() + ": " + e.what());
  }
}

void Connection::Create(const Path& file) {
  Close();
  Db_ = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE, kBusyTimeoutMs);
  FileName_ = file;
  Begin();
}

void Connection::Begin() {
  // Foreign keys can only be switched on outside a transaction.
  Db_->exec("PRAGMA foreign_keys = ON;");
  Db_->exec("BEGIN;");
}

void Connection::Close() {
  if (!Db_)
    return;
  std::unique_ptr<SQLite::Database> db = std::move(Db_);
  FileName_.clear();
  db->exec("COMMIT;");
}

void Connection::Abandon() {
  Db_.reset();
  FileName_.clear();
}

SQLite::Database& Connection::Db() {
  if (!Db_)
    throw DatabaseError("Nessun database aperto.");
  return *Db_;
}

void Connection::LeaveUnit(bool committed) {
  if (--OpenUnits_ > 0)
    return;
  const bool wanted = CommitWanted_ && committed;
  CommitWanted_ = false;
  if (wanted)
    CommitRetaining();
}

void Connection::CommitRetaining() {
  SQLite::Database& db = Db();
  if (OpenUnits_ > 0) {
    CommitWanted_ = true;
    return;
  }
  try {
    db.exec("COMMIT;");
  } catch (const SQLite::Exception&) {
    // A commit refused by a full disk may end the transaction; begin again so later
    // changes are still grouped, then report the failure.
    if (sqlite3_get_autocommit(db.getHandle()))
      db.exec("BEGIN;");
    throw;
  }
  db.exec("BEGIN;");
}

} // namespace quorvi::db
