#pragma once
// One unit of database work: a SQLite savepoint released by Commit and rolled back when
// the unit ends without it, so an exception leaves the database as it was before the
// unit began. Units nest; an inner unit's changes become final only with the outermost
// transaction. Inside the connection's long transaction a released unit stays pending
// until the connection commits.
//
// Threading: the thread of its connection.
#include <SQLiteCpp/Database.h>

#include <string>

namespace quorvi::db {

class UnitOfWork {
public:
  explicit UnitOfWork(SQLite::Database& db);
  // Rolls back to the start of the unit when Commit was not reached; never throws.
  ~UnitOfWork();
  UnitOfWork(const UnitOfWork&) = delete;
  UnitOfWork& operator=(const UnitOfWork&) = delete;

  void Commit();

private:
  SQLite::Database& Db_;
  std::string Name_;
  bool Done_ = false;
};

} // namespace quorvi::db
