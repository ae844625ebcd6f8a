/*
 * Checks the schema as the module creates it and how a database file behaves when opened, written,
 * damaged or shared. Many checks go through Module(), which opens the database on first use, and
 * read values back with Scalar on that same connection, so they also see changes not yet
 * committed. Where the file itself matters, a second SQLite connection or a raw read of the bytes
 * is used instead. OrderWithEveryKind supplies the rows for the trigger and cascade tests.
 */
#include "core/db/Schema.h"
#include "core/db/Connection.h"
#include "core/db/CustomerColumns.h"
#include "core/db/FavouriteColumns.h"
#include "core/db/OrderColumns.h"

#include "core/db/DbFixture.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace quorvi;
using quorvi::test::DbFixture;

namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class SchemaTest : public DbFixture {
protected:
  int64_t Count(const char* type) {
    return Scalar(std::string("SELECT count(*) FROM sqlite_master WHERE type = '") + type +
                  "' AND name NOT LIKE 'sqlite_%'")
        .AsInteger();
  }
  // An order with one line of every kind and a photo book with one photo.
  int64_t OrderWithEveryKind() {
    const int64_t order = Module().CreateOrder();
    const db::Params p{{"O", order}};
    auto& db = Module().Db();
    // The lines are inserted without IMPORTO, which the triggers fill in; the amounts on the order
    // itself are not touched by these inserts.
    db::Execute(db, "INSERT INTO STAMPE (CODORDINE, CHIAVE, NUMEROCOPIE, PREZZO) VALUES (:O, 'k', 3, 1.5)", p);
    db::Execute(db, "INSERT INTO SPECIAL (CODORDINE, CHIAVE, NUMEROCOPIE, PREZZO) VALUES (:O, 'k', 1, 10)", p);
    db::Execute(db, "INSERT INTO FOTOLIBRI (CODORDINE, NUMEROCOPIE, PREZZO) VALUES (:O, 1, 30)", p);
    // Must come straight after the book's insert: last_insert_rowid() is the book's code only
    // until another row is inserted.
    db::Execute(db, "INSERT INTO FOTOL (CODFOTOLIBRO, CHIAVE, COPERTINA) VALUES (last_insert_rowid(), 'k', 1)");
    db::Execute(db, "INSERT INTO LISTAFOTO (CODORDINE, CHIAVE) VALUES (:O, 'k')", p);
    db::Execute(db, "INSERT INTO VIDEO (CODORDINE, NUMEROCOPIE, PREZZO) VALUES (:O, 2, 15)", p);
    db::Execute(db, "INSERT INTO ACCESSORI (CODORDINE, NUMEROCOPIE, PREZZO) VALUES (:O, 4, 2.5)", p);
    return order;
  }
};

} // namespace

TEST_F(SchemaTest, NewDatabaseHasTheWholeSchemaAtTheCurrentVersion) {
  Module();
  EXPECT_EQ(Count("table"), 12);
  EXPECT_EQ(Count("index"), 7 + 3) << "the schema's and the lookup indexes";
  EXPECT_EQ(Count("trigger"), 12);
  EXPECT_EQ(Module().ReadUserVersion(), 4);
  EXPECT_EQ(ctx.DatabaseVersionAtStart, 4);
  // SQLite by default leaves foreign keys off until a connection turns them on, and the cascading
  // deletes depend on them.
  EXPECT_EQ(Scalar("PRAGMA foreign_keys").AsInteger(), 1);
}

// Each statement is named by what it makes, and the name is what finds it.
TEST_F(SchemaTest, EveryCreateStatementMakesWhatItIsNamedAfter) {
  for (const db::SchemaStatement& statement : db::kCreateStatements) {
    SCOPED_TRACE(statement.Name);
    const std::string sql = statement.Sql;
    if (statement.Name == "user_version")
      EXPECT_EQ(sql, "pragma user_version=" + std::to_string(db::kCurrentDatabaseVersion) + ";");
    else
      EXPECT_NE(sql.find("[" + std::string(statement.Name) + "] "), std::string::npos);
    // The lookup goes by name alone, so for a name used twice one of the two entries would get the
    // other's text back.
    EXPECT_EQ(db::CreateStatement(statement.Name), statement.Sql) << "the name is used twice";
  }
  EXPECT_THROW(db::CreateStatement("NOSUCHTABLE"), std::out_of_range);
}

TEST_F(SchemaTest, LineTriggersKeepAmountsAndOrderTriggersTheGrandTotals) {
  const int64_t order = OrderWithEveryKind();
  auto& db = Module().Db();
  const std::string where = " WHERE CODORDINE = " + std::to_string(order);
  EXPECT_DOUBLE_EQ(Scalar("SELECT IMPORTO FROM STAMPE" + where).AsFloat(), 4.5);
  EXPECT_DOUBLE_EQ(Scalar("SELECT IMPORTO FROM ACCESSORI" + where).AsFloat(), 10.0);
  // A change of copies has to update the amount as well as a change of price: 5 x 1.5 = 7.5 here,
  // and 2 x 20 = 40 for the video.
  db::Execute(db, "UPDATE STAMPE SET NUMEROCOPIE = 5" + where);
  EXPECT_DOUBLE_EQ(Scalar("SELECT IMPORTO FROM STAMPE" + where).AsFloat(), 7.5);
  db::Execute(db, "UPDATE VIDEO SET PREZZO = 20" + where);
  EXPECT_DOUBLE_EQ(Scalar("SELECT IMPORTO FROM VIDEO" + where).AsFloat(), 40.0);

  // The costs go in before the amounts, so the second update has to carry the earlier 6 and 5 into
  // the total: 7.5 + 40 = 47.5, and 47.5 + 6 + 5 = 58.5.
  db::Execute(db, "UPDATE ORDINI SET SHIPPINGCOST = 6, PAYCASH = 5 WHERE CODICE = :O", {{"O", order}});
  db::Execute(db, "UPDATE ORDINI SET IMPORTOSTAMPE = 7.5, IMPORTOVIDEO = 40 WHERE CODICE = :O", {{"O", order}});
  EXPECT_DOUBLE_EQ(Scalar("SELECT IMPORTOTOTALE FROM ORDINI").AsFloat(), 47.5);
  EXPECT_DOUBLE_EQ(Scalar("SELECT TOTALESPESE FROM ORDINI").AsFloat(), 58.5);
}

TEST_F(SchemaTest, DeletingAnOrderCascadesToEveryItemTable) {
  const int64_t order = OrderWithEveryKind();
  db::Execute(Module().Db(), "UPDATE ORDINI SET CHIUSO = 1"); // so that the next order is a new one
  const int64_t other = OrderWithEveryKind();
  ASSERT_NE(order, other);
  db::Execute(Module().Db(), "DELETE FROM ORDINI WHERE CODICE = :O", {{"O", order}});
  // Two orders with one line of each kind were made, so one row left per table means that just one
  // order's lines went.
  for (const char* table : {"STAMPE", "SPECIAL", "FOTOLIBRI", "LISTAFOTO", "VIDEO", "ACCESSORI"})
    EXPECT_EQ(Scalar(std::string("SELECT count(*) FROM ") + table).AsInteger(), 1) << table;
  // These rows name a book and not an order, so they go only if the delete passes on from the
  // order to the book and from there to its photos.
  EXPECT_EQ(Scalar("SELECT count(*) FROM FOTOL").AsInteger(), 1);
  EXPECT_EQ(Scalar("SELECT count(*) FROM STAMPE WHERE CODORDINE = " + std::to_string(other)).AsInteger(), 1);
}

TEST_F(SchemaTest, ExistingDatabaseIsNotRebuiltButAnEmptyLeftoverIs) {
  Module();
  module.reset();
  db::Tdm_Main again(ctx);
  ASSERT_FALSE(again.OpenDatabase());
  again.AddFavourite({}, "00001");
  EXPECT_EQ(db::QueryValue(again.Db(), "SELECT count(*) AS N FROM PREFERITE", {}, "N")->AsInteger(), 1);
  again.CloseDatabase();

  // The file is still there but has no bytes, so a check for existence alone would take it for a
  // database.
  std::filesystem::resize_file(ctx.DatabaseFile, 0);
  db::Tdm_Main rebuilt(ctx);
  // The result is false for the existing and for the rebuilt file alike, so it is the version that
  // shows the rebuild.
  EXPECT_FALSE(rebuilt.OpenDatabase());
  EXPECT_EQ(rebuilt.ReadUserVersion(), 4);
}

TEST_F(SchemaTest, ForeignFilesAndNewerDatabasesAreRefusedAndLeftUntouched) {
  db::Tdm_Main refused(ctx);
  // The true 16-byte SQLite signature followed by filler, 4096 bytes in all, so the file looks
  // right until more than its first bytes are read. The zero is added apart because a string built
  // from a literal ends at it.
  const std::string damaged = std::string("SQLite format 3") + '\0' + std::string(4080, '\x5a');
  for (const std::string& content : {std::string("not a database at all, just some text"), damaged}) {
    { std::ofstream(ctx.DatabaseFile, std::ios::binary | std::ios::trunc) << content; }
    // The same module is used for each attempt, so a refusal must leave it able to try again.
    EXPECT_THROW(refused.OpenDatabase(), db::DatabaseError);
    EXPECT_EQ(ReadAll(ctx.DatabaseFile), content);
  }

  std::filesystem::remove(ctx.DatabaseFile);
  {
    SQLite::Database newer(ctx.DatabaseFile.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    newer.exec("CREATE TABLE FUTURE (X INTEGER); pragma user_version=5;");
  }
  const std::string newerBytes = ReadAll(ctx.DatabaseFile);
  // Caught by hand and not with EXPECT_THROW, because the message has to name the version found.
  try {
    refused.OpenDatabase();
    FAIL() << "a newer database was opened";
  } catch (const db::DatabaseError& e) {
    EXPECT_NE(std::string(e.what()).find("(5)"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadAll(ctx.DatabaseFile), newerBytes);
  EXPECT_FALSE(refused.SQLite3Con().IsOpen());
}

TEST_F(SchemaTest, ChangesSurviveOnlyOnceCommitted) {
  Module().AddFavourite({}, "00001"); // commits
  db::Execute(Module().Db(), "INSERT INTO PREFERITE (CHIAVE, SERVIZIO, FOTO, STAMPAIN) VALUES ('x', 'x', 'x', 0)");
  // A separate connection sees only what has been committed, unlike Scalar, which reads on the
  // module's own.
  SQLite::Database reader(ctx.DatabaseFile.string(), SQLite::OPEN_READONLY);
  EXPECT_EQ(reader.execAndGet("SELECT count(*) FROM PREFERITE").getInt(), 1);
  Module().CommitRetaining();
  EXPECT_EQ(reader.execAndGet("SELECT count(*) FROM PREFERITE").getInt(), 2);
}

TEST_F(SchemaTest, DatabaseLeftMidCommitByACrashIsRecoveredOnOpen) {
  Module().AddFavourite({}, "00001");
  module.reset();
  const auto crashed = DatabaseOf("SCUOLA00002");
  {
    SQLite::Database writer(ctx.DatabaseFile.string(), SQLite::OPEN_READWRITE);
    writer.exec("PRAGMA cache_size = 5; BEGIN;"); // a small cache spills the change to the file
    for (int i = 0; i < 3000; ++i)
      writer.exec("INSERT INTO PREFERITE (CHIAVE, SERVIZIO, FOTO, STAMPAIN) VALUES ('k', 's', 'f', 0)");
    // The files as a crash at this moment leaves them.
    std::filesystem::copy_file(ctx.DatabaseFile, crashed);
    // SQLite finds a journal by the database's name with -journal added, so the copy is renamed to
    // match. Both files are copied before the ROLLBACK, which would undo the change and end the
    // journal.
    std::filesystem::copy_file(ctx.DatabaseFile.string() + "-journal", crashed.string() + "-journal");
    writer.exec("ROLLBACK;");
  }
  ctx.DatabaseFile = crashed;
  // The module was reset above, so Scalar opens the copy; SQLite rolls the journal back and the
  // 3000 rows vanish, leaving the one favourite committed earlier.
  EXPECT_EQ(Scalar("SELECT count(*) FROM PREFERITE").AsInteger(), 1);
  EXPECT_FALSE(std::filesystem::exists(crashed.string() + "-journal"));
}

TEST_F(SchemaTest, AWriteOfAnotherConnectionIsWaitedForInsteadOfFailing) {
  Module().AddFavourite({}, "00001");
  Module().CommitRetaining();
  // Another connection holds the write lock for a second, then commits.
  SQLite::Database other(ctx.DatabaseFile.string(), SQLite::OPEN_READWRITE);
  other.exec("BEGIN IMMEDIATE; INSERT INTO ANAGRAFICA (NOME) VALUES ('altro');");
  std::thread holder([&other] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // Committed from a second thread, because the test's own thread is waiting inside the module
    // meanwhile.
    other.exec("COMMIT;");
  });
  const auto started = std::chrono::steady_clock::now();
  EXPECT_NO_THROW({
    Module().AddFavourite({}, "00002");
    Module().CommitRetaining();
  });
  // EXPECT_NO_THROW catches what is thrown, so the join is reached either way; a thread destroyed
  // unjoined would end the program.
  holder.join();
  // The clock starts after the thread does, so the wait can come out slightly under a second;
  // hence 900 ms.
  EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900)) << "it waited";
  EXPECT_EQ(Scalar("SELECT count(*) FROM PREFERITE").AsInteger(), 2);
  EXPECT_EQ(Scalar("SELECT count(*) FROM ANAGRAFICA").AsInteger(), 1);
}

// The column constants are the schema's own names: a misspelt one would only show as a
// field that is never found.
TEST_F(SchemaTest, EveryColumnConstantNamesAColumnOfItsTables) {
  using namespace db::col;
  const std::vector<std::pair<const char*, std::vector<const char*>>> tables = {
      {"ORDINI", {kCodice,       kNumOrdine,        kDataOrd,           kTotLista,      kTotStampe,    kTotFotoLibri,
                  kTotSpeciali,  kTotVideo,         kTotAccessori,      kImportoStampe, kImportoLibri, kImportoSpeciali,
                  kImportoVideo, kImportoAccessori, kImportoSpedizione, kImportoTotale, kChiuso,       kCliente,
                  kNote,         kOrderMode,        kShippingCost,      kPayCash,       kTotaleSpese}},
      {"STAMPE",
       {kCodOrdine, kChiave, kServizio, kFoto, kCodFormato, kFormato, kNumeroCopie, kPrezzo, kImporto, kRitaglio,
        kPosRitaglio}},
      {"SPECIAL",
       {kCodOrdine, kChiave, kServizio, kFoto, kCodFormato, kFormato, kDescrizione, kNumeroCopie, kRitaglio,
        kPosRitaglio}},
      {"FOTOLIBRI",
       {kCodOrdine, kCodiceFotoLibro, kModNumber, kModello, kNumeroPagine, kNumeroFoto, kChiave, kFotoCopertina,
        kPrezzo, kNumeroCopie, kImporto}},
      {"FOTOL", {kCodFotoLibro, kChiave, kFoto, kCopertina}},
      {"LISTAFOTO", {kCodOrdine, kChiave, kFoto}},
      {"VIDEO", {kCodOrdine, kServizio, kNote, kNumeroCopie, kPrezzo, kImporto}},
      {"ACCESSORI", {kCodOrdine, kCodAccessorio, kDescrizione, kNumeroCopie, kPrezzo, kImporto}},
      {"INVIOORDINI", {kCodOrdine, kMessageId, kStato, kDataInvio, kRicevuta}},
      {"NORDMAIL", {kCodice, kNumOrdine, kDataInvio, kInviato}},
      {"PREFERITE",
       {kCodice, kChiave, kServizio, kFoto, kStampaIn, kFotoLibroIn, kListaIn, kSpecialeIn, kVideoIn, kFotoLibro,
        kChecked}},
      {"ANAGRAFICA",
       {kCodice, kNome, kCognome, kIndirizzo, kCap, kCitta, kProvincia, kNazione, kTelefono, kCellulare, kEmail,
        kNomeDest, kCognomeDest, kIndirizzoDest, kCapDest, kCittaDest, kProvinciaDest, kNazioneDest}},
  };
  // A column name that is not in the table gives 0, and so does a wrong table name; the comparison
  // of column names minds letter case.
  for (const auto& [table, columns] : tables)
    for (const char* column : columns)
      EXPECT_EQ(
          Scalar(std::string("SELECT COUNT(*) FROM pragma_table_info('") + table + "') WHERE name = '" + column + "'")
              .AsInteger(),
          1)
          << table << "." << column;
}
