/*
 * Checks that changes made under a UnitOfWork last only once it commits, and are undone when the
 * unit ends without Commit or through an exception. The fixture cases nest units on a plain SQLite
 * database; the last case works through a Connection and looks at the file with a second one.
 * Results are compared as sums, and the inserted values 1, 2, 4 and 8 make each sum tell which
 * rows are there.
 */
#include "core/db/UnitOfWork.h"

#include "core/db/Connection.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

using quorvi::db::UnitOfWork;

namespace {

class UnitOfWorkTest : public ::testing::Test {
protected:
  UnitOfWorkTest() : db((dir.Path() / "unit.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
    db.exec("CREATE TABLE T (V INTEGER); INSERT INTO T VALUES (1);");
  }
  int Sum() { return db.execAndGet("SELECT TOTAL(V) FROM T").getInt(); }
  // Declared before db, since the constructor builds the database path from it and db is then
  // closed before it is destroyed.
  quorvi::test::TempDir dir;
  SQLite::Database db;
};

} // namespace

TEST_F(UnitOfWorkTest, CommitKeepsAndAThrowLeavesTheDatabaseAsItWas) {
  {
    UnitOfWork unit(db);
    db.exec("INSERT INTO T VALUES (2)");
    unit.Commit();
  }
  EXPECT_EQ(Sum(), 3);
  // The UPDATE succeeds before the INSERT throws; had it survived, the sum would be 10 + 20 = 30.
  EXPECT_THROW(
      {
        UnitOfWork unit(db);
        db.exec("UPDATE T SET V = V * 10");
        db.exec("INSERT INTO NOSUCHTABLE VALUES (1)"); // fails half-way through the unit
        unit.Commit();
      },
      SQLite::Exception);
  EXPECT_EQ(Sum(), 3);
  EXPECT_NO_THROW(db.exec("BEGIN; COMMIT;")) << "no transaction is left open";
}

TEST_F(UnitOfWorkTest, AnInnerUnitRolledBackKeepsTheOuterOneAndAnOuterRollbackUndoesBoth) {
  {
    UnitOfWork outer(db);
    db.exec("INSERT INTO T VALUES (2)");
    // The throw destroys inner before the handler runs, so the 4 is gone and 1 + 2 is left.
    try {
      UnitOfWork inner(db);
      db.exec("INSERT INTO T VALUES (4)");
      throw std::runtime_error("inner fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(Sum(), 3);
    outer.Commit();
  }
  EXPECT_EQ(Sum(), 3);
  {
    UnitOfWork outer(db);
    {
      UnitOfWork inner(db);
      db.exec("INSERT INTO T VALUES (8)");
      inner.Commit();
    }
    EXPECT_EQ(Sum(), 11);
  } // the outer unit ends without Commit
  EXPECT_EQ(Sum(), 3);
}

// Over the module's connection a unit holds back the commits of the operations it calls:
// another connection sees their changes only when the outermost unit commits, and never
// when it throws.
TEST(UnitOfWorkOverAConnection, CommitsInsideAUnitWaitForTheOutermostOne) {
  quorvi::test::TempDir dir;
  const std::filesystem::path file = dir.Path() / "unit.db";
  quorvi::db::Connection connection;
  connection.Create(file);
  connection.Db().exec("CREATE TABLE T (V INTEGER); INSERT INTO T VALUES (1);");
  connection.CommitRetaining();
  // Opens a new connection on each call, so it counts committed rows and nothing still pending in
  // connection.
  const auto committed = [&] {
    SQLite::Database reader(file.string(), SQLite::OPEN_READONLY);
    return reader.execAndGet("SELECT TOTAL(V) FROM T").getInt();
  };
  const auto addAndCommit = [&](int value) {
    connection.Db().exec("INSERT INTO T VALUES (" + std::to_string(value) + ")");
    connection.CommitRetaining();
  };

  EXPECT_THROW(
      {
        UnitOfWork unit(connection);
        addAndCommit(2);
        EXPECT_EQ(committed(), 1) << "held back";
        throw std::runtime_error("fails after the inner commit");
      },
      std::runtime_error);
  EXPECT_EQ(committed(), 1);
  // The writing connection sees its own uncommitted rows, so 1 rather than 3 shows that the row is
  // really gone.
  EXPECT_EQ(connection.Db().execAndGet("SELECT TOTAL(V) FROM T").getInt(), 1) << "rolled back, not only uncommitted";

  {
    UnitOfWork outer(connection);
    {
      UnitOfWork inner(connection);
      addAndCommit(2);
      inner.Commit();
    }
    addAndCommit(4);
    EXPECT_EQ(committed(), 1);
    outer.Commit();
  }
  EXPECT_EQ(committed(), 7);
  addAndCommit(8);
  EXPECT_EQ(committed(), 15) << "outside a unit a commit is immediate again";
}
