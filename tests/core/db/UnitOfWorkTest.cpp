#include "core/db/UnitOfWork.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <stdexcept>

using quorvi::db::UnitOfWork;

namespace {

class UnitOfWorkTest : public ::testing::Test {
protected:
  UnitOfWorkTest() : db((dir.Path() / "unit.db").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE) {
    db.exec("CREATE TABLE T (V INTEGER); INSERT INTO T VALUES (1);");
  }
  int Sum() { return db.execAndGet("SELECT TOTAL(V) FROM T").getInt(); }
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
