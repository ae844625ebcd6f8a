#pragma once
// One unit of database work: a SQLite savepoint released by Commit and rolled back when
// the unit ends without it, so an exception leaves the database as it was before the
// unit began. Units nest; an inner unit's changes become final only with the outermost
// transaction. Inside the connection's long transaction a released unit stays pending
// until the connection commits.
//
// A unit over the module's Connection also holds back the connection's commits: a
// CommitRetaining inside it (an operation that commits on its own, called by a larger
// one) happens when the outermost unit commits, and not at all when it rolls back.
//
// Threading: the thread of its connection.
#include "core/db/Connection.h"

#include <SQLiteCpp/Database.h>

#include <string>

namespace quorvi::db {

class UnitOfWork {
public:
  explicit UnitOfWork(SQLite::Database& db);
  explicit UnitOfWork(Connection& connection);
  // Rolls back to the start of the unit when Commit was not reached; never throws.
  ~UnitOfWork();
  UnitOfWork(const UnitOfWork&) = delete;
  UnitOfWork& operator=(const UnitOfWork&) = delete;

  // Keeps the unit's changes; for the outermost unit over a Connection, also runs the
  // commits held back inside it (which may throw, a full disk say: the changes then
  // stay pending in the connection's transaction).
  void Commit();

private:
  void Leave(bool committed);

  SQLite::Database& Db_;
  Connection* Connection_ = nullptr;
  std::string Name_;
  bool Done_ = false;
};

} // namespace quorvi::db
