#pragma once
// The one connection to an identity's database: foreign keys on, and one long
// transaction that commits with commit-retaining (commit, then begin again), so every
// change is inside a transaction and nothing is half-written after a crash.
//
// Threading: a connection, and every data set over it, is used from one thread only.
#include <SQLiteCpp/Database.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace quorvi::db {

using Path = std::filesystem::path;

// Another connection's short write is waited for this long before "database is locked".
inline constexpr int kBusyTimeoutMs = 5000;

// A file that is not a database, a database too new for this program, or a database
// that cannot be opened. The file is left untouched.
class DatabaseError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// True when the file exists and is not empty: an empty file (a creation cut short) holds
// nothing and counts as no database.
bool DatabaseFileExists(const Path& file);

// Reads the user_version of an existing database through a read-only connection.
// Throws DatabaseError when the file is not a database.
int ProbeUserVersion(const Path& file);

class UnitOfWork;

class Connection {
public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens an existing database read-write and starts the transaction. Throws
  // DatabaseError when the file is missing or is not a database.
  void Open(const Path& file);
  // Creates the database file (which must not exist) and starts the transaction.
  void Create(const Path& file);
  // Commits what is pending and disconnects.
  void Close();
  // Disconnects, dropping what is pending (for a creation that failed).
  void Abandon();

  bool IsOpen() const { return Db_ != nullptr; }
  const Path& FileName() const { return FileName_; }
  SQLite::Database& Db();

  // Inside a unit of work the commit waits for the outermost unit's Commit, so the
  // unit's changes become final together or not at all.
  void CommitRetaining();

private:
  friend class UnitOfWork;
  void Begin();
  void EnterUnit() { ++OpenUnits_; }
  void LeaveUnit(bool committed);

  std::unique_ptr<SQLite::Database> Db_;
  Path FileName_;
  int OpenUnits_ = 0;
  bool CommitWanted_ = false;
};

} // namespace quorvi::db
