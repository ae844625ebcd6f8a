/*
 * Builds database files as older program versions left them, opens the module on one of them and
 * checks what the upgrade made of the identities' files. The builders write straight through
 * SQLite, so the old files exist before the module first sees them; Module() then opens the active
 * database and starts the upgrade. Results are read back through the module or through short
 * read-only connections that list columns, count schema objects or fetch values. The identities
 * are handled in the order of the fixture's list, which the test with a foreign file depends on.
 */
#include "core/db/Schema.h"

#include "core/db/DbFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>

using namespace quorvi;
using quorvi::test::DbFixture;

namespace {

// An item table as versions 0 to 3 made it, before the framing of prints.
std::string WithoutFraming(std::string sql) {
  // The text must match the schema's statement to the letter; a statement without it comes back
  // unchanged, so any statement can be passed through here.
  const std::string framing = ", [RITAGLIO] INTEGER DEFAULT 0, [POSRITAGLIO] REAL DEFAULT 0.5";
  if (const size_t at = sql.find(framing); at != std::string::npos)
    sql.erase(at, framing.size());
  return sql;
}

// The schema as the first program versions wrote it.
void BuildVersion0(const std::filesystem::path& file) {
  SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  db.exec("CREATE TABLE [PREFERITE] ( [CODICE] INTEGER PRIMARY KEY AUTOINCREMENT, [CHIAVE] VARCHAR(10) NOT NULL, "
          "[SERVIZIO] VARCHAR(5) NOT NULL, [FOTO] VARCHAR(5) NOT NULL, [STAMPAIN] BOOLEAN NOT NULL, [FOTOLIBROIN] "
          "BOOLEAN, [LISTAIN] BOOLEAN, [SPECIALEIN] BOOLEAN, [FOTOLIBRO] BOOLEAN);");
  // Where version 0 had the same statement as today it is taken from the current schema, so only
  // the tables that differ are spelt out.
  db.exec(db::CreateStatement("SERFOTO_IDX"));
  db.exec("CREATE TABLE [ORDINI] ( [CODICE] INTEGER PRIMARY KEY AUTOINCREMENT, [NUMORDINE] VARCHAR(10), [DATAORD] "
          "DATE, [TOTLISTA] INTEGER DEFAULT 0, [TOTSTAMPE] INTEGER DEFAULT 0, [TOTFOTOLIBRI] INTEGER DEFAULT 0, "
          "[TOTSPECIALI] INTEGER DEFAULT 0, [TOTVIDEO] INTEGER DEFAULT 0, [TOTACCESSORI] INTEGER DEFAULT 0, "
          "[IMPORTOSTAMPE] NUMERIC(8, 2) DEFAULT 0, [IMPORTOLIBRI] NUMERIC(8, 2) DEFAULT 0, [IMPORTOSPECIALI] "
          "NUMERIC(8, 2) DEFAULT 0, [IMPORTOVIDEO] NUMERIC(8, 2) DEFAULT 0, [IMPORTOACCESSORI] NUMBER(8, 2) DEFAULT "
          "0, [IMPORTOSPEDIZIONE] NUMERIC(8, 2) DEFAULT 0, [IMPORTOTOTALE] NUMERIC(8, 2) DEFAULT 0, [CHIUSO] "
          "BOOLEAN, [CLIENTE] INTEGER);");
  db.exec(db::CreateStatement("CALC_TOTALEORDINE"));
  // The item tables with their indexes and triggers changed only in version 4.
  bool items = false;
  for (const db::SchemaStatement& statement : db::kCreateStatements) {
    // Once STAMPE is met the flag stays on, so everything from there up to and including
    // CALC_INSACCESSORI is run. This relies on the order of kCreateStatements: a statement moved
    // into or out of that range changes what version 0 contains.
    items = items || statement.Name == "STAMPE";
    if (items)
      db.exec(WithoutFraming(statement.Sql));
    if (statement.Name == "CALC_INSACCESSORI")
      break;
  }
  db.exec("CREATE TABLE [ANAGRAFICA] ( [CODICE] INTEGER PRIMARY KEY AUTOINCREMENT, [NOME] VARCHAR(30), [COGNOME] "
          "VARCHAR(30), [INDIRIZZO] VARCHAR(80), [CAP] VARCHAR(10), [CITTA] VARCHAR(50), [PROVINCIA] VARCHAR(2), "
          "[NAZIONE] VARCHAR(30), [TELEFONO] VARCHAR(25), [CELLULARE] VARCHAR(25), [EMAIL] VARCHAR(80));");
  db.exec("INSERT INTO ORDINI (NUMORDINE, CHIUSO) VALUES ('OLD0000001', 1);");
  db.exec("INSERT INTO PREFERITE (CHIAVE, SERVIZIO, FOTO, STAMPAIN) VALUES ('0000100002', '00001', '00002', 0);");
}

// Starts from version 0 and applies the first step by hand, so a version 1 file also holds the old
// closed order and the old favourite.
void BuildVersion1(const std::filesystem::path& file) {
  BuildVersion0(file);
  SQLite::Database db(file.string(), SQLite::OPEN_READWRITE);
  db.exec("alter table ORDINI Add Column NOTE VARCHAR(255);");
  db.exec(db::kCreateNordMail);
  db.exec(db::kCreateNumOrdineIndex);
  db.exec("alter table PREFERITE ADD CHECKED BOOLEAN DEFAULT 0; pragma user_version=1;");
}

// Version 3: everything but the framing of prints, with an order of one print.
void BuildVersion3(const std::filesystem::path& file) {
  SQLite::Database db(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  // The schema list sets its own version number, so that one entry is replaced to leave the file
  // marked 3; the others run without the framing columns.
  for (const db::SchemaStatement& statement : db::kCreateStatements)
    db.exec(statement.Name == "user_version" ? std::string("pragma user_version=3;") : WithoutFraming(statement.Sql));
  db.exec("INSERT INTO ORDINI (NUMORDINE, CHIUSO) VALUES ('OLD0000003', 0);");
  // The order above is the first row of a new table and so has code 1, which both lines refer to.
  db.exec("INSERT INTO STAMPE (CODORDINE, CHIAVE, CODFORMATO, NUMEROCOPIE, PREZZO) VALUES (1, '0000100002', 'S1015', "
          "2, 1.5);");
  db.exec("INSERT INTO SPECIAL (CODORDINE, CHIAVE, CODFORMATO, NUMEROCOPIE, PREZZO) VALUES (1, '0000100002', "
          "'P5070', 1, 25);");
}

using Columns = std::map<std::string, std::vector<std::string>>;

Columns ColumnsOf(const std::filesystem::path& file) {
  SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
  Columns out;
  SQLite::Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
  while (tables.executeStep()) {
    const std::string table = tables.getColumn(0).getString();
    SQLite::Statement info(db, "SELECT name FROM pragma_table_info(?)");
    info.bind(1, table);
    while (info.executeStep())
      out[table].push_back(info.getColumn(0).getString());
    // Columns added by ALTER TABLE come last, so sorting makes an upgraded table comparable with a
    // new one; set_difference below also needs sorted input.
    std::sort(out[table].begin(), out[table].end());
  }
  return out;
}

// Leaves out SQLite's own objects, such as sqlite_sequence and the automatic indexes, which would
// otherwise be part of the totals.
int CountOf(const std::filesystem::path& file, const char* type) {
  SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
  return db
      .execAndGet(std::string("SELECT count(*) FROM sqlite_master WHERE type = '") + type +
                  "' AND name NOT LIKE 'sqlite_%'")
      .getInt();
}

int VersionOf(const std::filesystem::path& file) {
  return db::ProbeUserVersion(file);
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class MigrationTest : public DbFixture {
protected:
  void SetUp() override { SetUpContext({"IDENTITAV00", "IDENTITAV01", "IDENTITNODB", "IDENTITAV02", "IDENTITANEW"}); }
};

} // namespace

TEST_F(MigrationTest, EveryIdentityReachesTheCurrentVersionAndMissingDatabasesStayMissing) {
  BuildVersion0(DatabaseOf("IDENTITAV00"));
  BuildVersion1(DatabaseOf("IDENTITAV01"));
  {
    db::Tdm_Main other(ctx);
    // The module opens the file that ctx.DatabaseFile names, so this is set before OpenDatabase;
    // the block ends the module's life before the file's bytes are read below.
    ctx.DatabaseFile = DatabaseOf("IDENTITAV02");
    other.OpenDatabase();
  }
  {
    SQLite::Database newer(DatabaseOf("IDENTITANEW").string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // One above the current version 4, with a table the schema does not know; the upgrade has to
    // pass it by.
    newer.exec("CREATE TABLE FUTURE (X INTEGER); pragma user_version=5;");
  }
  // Taken before the upgrade, to be compared with the bytes found after it.
  const std::string currentBytes = ReadAll(DatabaseOf("IDENTITAV02"));
  const std::string newerBytes = ReadAll(DatabaseOf("IDENTITANEW"));
  const Columns fresh = ColumnsOf(DatabaseOf("IDENTITAV02"));

  ctx.DatabaseFile = DatabaseOf("IDENTITAV00");
  Module(); // opens version 0, which upgrades every identity
  EXPECT_EQ(ctx.DatabaseVersionAtStart, 4);
  EXPECT_TRUE(Module().SQLite3Con().IsOpen());
  EXPECT_EQ(Module().SQLite3Con().FileName(), DatabaseOf("IDENTITAV00"));

  Columns expected = fresh;
  std::erase(expected["PREFERITE"], "VIDEOIN"); // never added by the upgrade; nothing reads it
  for (const char* code : {"IDENTITAV00", "IDENTITAV01"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(VersionOf(DatabaseOf(code)), 4);
    // Only the database opened gains the book photos' place, as it gains the indexes.
    Columns wanted = expected;
    if (std::string(code) != "IDENTITAV00")
      std::erase(wanted["FOTOL"], "POSIZIONE");
    EXPECT_EQ(ColumnsOf(DatabaseOf(code)), wanted);
    EXPECT_EQ(CountOf(DatabaseOf(code), "table"), 12);
    // The database opened also gains the lookup indexes.
    EXPECT_EQ(CountOf(DatabaseOf(code), "index"), std::string(code) == "IDENTITAV00" ? 10 : 7);
    EXPECT_EQ(CountOf(DatabaseOf(code), "trigger"), 12);
  }
  EXPECT_FALSE(std::filesystem::exists(DatabaseOf("IDENTITNODB")));
  EXPECT_EQ(ReadAll(DatabaseOf("IDENTITAV02")), currentBytes);
  EXPECT_EQ(ReadAll(DatabaseOf("IDENTITANEW")), newerBytes);

  // The old rows are kept and the new trigger works on them.
  EXPECT_EQ(Scalar("SELECT NUMORDINE FROM ORDINI").AsString(), "OLD0000001");
  EXPECT_EQ(Scalar("SELECT CHECKED FROM PREFERITE").AsInteger(), 0);
  db::Execute(Module().Db(), "UPDATE ORDINI SET IMPORTOSTAMPE = 10");
  // The prints' 10 and the shipping's 5 make 15, worked out by the trigger and not by these
  // updates.
  db::Execute(Module().Db(), "UPDATE ORDINI SET SHIPPINGCOST = 5");
  EXPECT_DOUBLE_EQ(Scalar("SELECT TOTALESPESE FROM ORDINI").AsFloat(), 15.0);
}

TEST_F(MigrationTest, VersionOneGetsOnlyTheLaterSteps) {
  BuildVersion1(DatabaseOf("IDENTITAV00"));
  {
    SQLite::Database db(DatabaseOf("IDENTITAV00").string(), SQLite::OPEN_READWRITE);
    // Present only in version 1 (a version 0 run would add it again and fail).
    db.exec("INSERT INTO NORDMAIL (NUMORDINE, INVIATO) VALUES ('N1', 1);");
  }
  Module();
  EXPECT_EQ(VersionOf(DatabaseOf("IDENTITAV00")), 4);
  EXPECT_EQ(Scalar("SELECT NUMORDINE FROM NORDMAIL").AsString(), "N1");
  // SQLite refuses a query on a missing table, so the 0 also shows that INVIOORDINI exists.
  EXPECT_EQ(Scalar("SELECT count(*) FROM INVIOORDINI").AsInteger(), 0);
}

// The lines of version 3 become centred crops; new lines get the same by default.
TEST_F(MigrationTest, VersionThreeLinesBecomeCentredCropsAndKeepEverythingElse) {
  BuildVersion3(DatabaseOf("IDENTITAV00"));
  // Read before Module() is called, since opening upgrades the file.
  const Columns before = ColumnsOf(DatabaseOf("IDENTITAV00"));
  Module();
  EXPECT_EQ(VersionOf(DatabaseOf("IDENTITAV00")), 4);
  const Columns after = ColumnsOf(DatabaseOf("IDENTITAV00"));
  for (const char* table : {"STAMPE", "SPECIAL"}) {
    SCOPED_TRACE(table);
    std::vector<std::string> added;
    // Both lists are sorted, so the two new names come out in alphabetical order, whatever order
    // they were added in.
    std::set_difference(after.at(table).begin(), after.at(table).end(), before.at(table).begin(),
                        before.at(table).end(), std::back_inserter(added));
    EXPECT_EQ(added, (std::vector<std::string>{"POSRITAGLIO", "RITAGLIO"}));
    EXPECT_EQ(Scalar(std::string("SELECT RITAGLIO FROM ") + table).AsInteger(), 0);
    EXPECT_DOUBLE_EQ(Scalar(std::string("SELECT POSRITAGLIO FROM ") + table).AsFloat(), 0.5);
  }
  // The amount from before the upgrade is kept: 2 copies at 1.5.
  EXPECT_DOUBLE_EQ(Scalar("SELECT IMPORTO FROM STAMPE").AsFloat(), 3.0);
  // Leaves out the framing columns, so the value read next is the column's default.
  db::Execute(Module().Db(), "INSERT INTO STAMPE (CODORDINE, CHIAVE, NUMEROCOPIE) VALUES (1, 'k', 1)");
  EXPECT_DOUBLE_EQ(Scalar("SELECT POSRITAGLIO FROM STAMPE WHERE CHIAVE = 'k'").AsFloat(), 0.5);
}

TEST_F(MigrationTest, ForeignFileStopsTheRunAndTheOpenDatabaseStaysUsable) {
  Module(); // IDENTITAV00 created at the current version
  BuildVersion0(DatabaseOf("IDENTITAV02"));
  { std::ofstream(DatabaseOf("IDENTITAV01"), std::ios::binary) << "garbage"; }
  // The run reports the foreign file by throwing instead of skipping it, so the identities after
  // it are not reached.
  EXPECT_THROW(Module().MigrateDatabases(), db::DatabaseError);
  EXPECT_EQ(ReadAll(DatabaseOf("IDENTITAV01")), "garbage");
  EXPECT_EQ(VersionOf(DatabaseOf("IDENTITAV02")), 0); // listed after the foreign file
  ASSERT_TRUE(Module().SQLite3Con().IsOpen());
  // A write goes further than IsOpen: an exception here would fail the test.
  Module().AddFavourite({}, "00001");
}
