#include "core/db/UnitOfWork.h"

#include <atomic>
#include <utility>

namespace quorvi::db {
namespace {

// Savepoint names only have to differ between the units open at once.
std::string NextName() {
  static std::atomic<unsigned> next{0};
  return "unit" + std::to_string(++next);
}

} // namespace

UnitOfWork::UnitOfWork(SQLite::Database& db) : Db_(db), Name_(NextName()) {
  Db_.exec("SAVEPOINT " + Name_ + ";");
}

UnitOfWork::UnitOfWork(Connection& connection) : UnitOfWork(connection.Db()) {
  Connection_ = &connection;
  Connection_->EnterUnit();
}

UnitOfWork::~UnitOfWork() {
  if (Done_)
    return;
  try {
    Db_.exec("ROLLBACK TO " + Name_ + ";");
    Db_.exec("RELEASE " + Name_ + ";");
  } catch (const std::exception&) {
    // A connection that cannot roll back has lost the transaction already.
  }
  Leave(false);
}

void UnitOfWork::Commit() {
  Db_.exec("RELEASE " + Name_ + ";");
  Done_ = true;
  Leave(true);
}

void UnitOfWork::Leave(bool committed) {
  if (Connection* connection = std::exchange(Connection_, nullptr))
    connection->LeaveUnit(committed);
}

} // namespace quorvi::db
