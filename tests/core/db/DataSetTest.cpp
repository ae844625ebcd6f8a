/*
 * Checks the data set, an editable cursor over a query: opening, moving, editing, refreshing and
 * telling others about changes. A row goes from Browse to Edit or Insert, takes values through
 * Set, and returns to Browse by Post or Cancel; moving away posts as well. Event handlers run
 * around these steps, and some of them can refuse. The tests compare what the set shows with what
 * the database holds, because after a post the row is read back with generated keys and trigger
 * results.
 */
#include "core/db/Refresh.h"

#include "core/db/DbFixture.h"

using namespace quorvi;
using quorvi::test::DbFixture;

namespace {

class DataSetTest : public DbFixture {
protected:
  // The keys go in as 3, 1, 2, so the rows come out in key order only because the query sorts
  // them. FOTO is the last five digits of the key. Each row has one copy at 2.0.
  void SetUp() override {
    DbFixture::SetUp();
    order = Module().CreateOrder();
    for (const char* key : {"0000100003", "0000100001", "0000100002"})
      db::Execute(Module().Db(),
                  "INSERT INTO STAMPE (CODORDINE, CHIAVE, FOTO, NUMEROCOPIE, PREZZO) VALUES (:O, :K, :F, 1, 2.0)",
                  {{"O", order}, {"K", key}, {"F", std::string(key).substr(5)}});
    prints = std::make_unique<db::DataSet>(Module().SQLite3Con(),
                                           "Select * from STAMPE where CODORDINE = :CODORDINE order by CHIAVE;");
    prints->SetParam("CODORDINE", order);
    prints->Open();
  }

  // Records every event of the set in the order they fire.
  void Record(db::RowSet& set) {
    // A before handler answers whether the step may go on. It reads abortPost each time it fires,
    // so a test can switch the refusal on and off after Record. The name was just pushed, so
    // log.back() is the current event.
    auto before = [this](const char* name) {
      return [this, name](db::RowSet&) {
        log.push_back(name);
        return !(abortPost && log.back() == std::string("BeforePost"));
      };
    };
    // These handlers return nothing and so cannot refuse; OnNewRecord and BeforeClose belong to
    // them too.
    auto after = [this](const char* name) { return [this, name](db::RowSet&) { log.push_back(name); }; };
    set.Events.BeforeEdit = before("BeforeEdit");
    set.Events.BeforeInsert = before("BeforeInsert");
    set.Events.BeforePost = before("BeforePost");
    set.Events.BeforeDelete = before("BeforeDelete");
    set.Events.AfterEdit = after("AfterEdit");
    set.Events.OnNewRecord = after("OnNewRecord");
    set.Events.AfterInsert = after("AfterInsert");
    set.Events.AfterPost = after("AfterPost");
    set.Events.AfterCancel = after("AfterCancel");
    set.Events.AfterDelete = after("AfterDelete");
    set.Events.BeforeClose = after("BeforeClose");
  }

  int64_t order = -1;
  std::unique_ptr<db::DataSet> prints;
  std::vector<std::string> log;
  bool abortPost = false;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(DataSetTest, OpensAllRowsWithNamedParametersAndFieldsByName) {
  EXPECT_EQ(prints->RecordCount(), 3);
  // Record numbers count from 1, and field names are found whatever their case, as "chiave" shows.
  EXPECT_EQ(prints->RecNo(), 1);
  EXPECT_EQ(prints->Get("chiave").AsString(), "0000100001");
  EXPECT_TRUE(prints->Get("FORMATO").IsNull());
  EXPECT_DOUBLE_EQ(prints->Get("IMPORTO").AsFloat(), 2.0);
  EXPECT_EQ(prints->Fields()[prints->FieldIndex("PREZZO")].Kind, db::FieldKind::Money);
  EXPECT_THROW(prints->Get("NOSUCHFIELD"), std::invalid_argument);
  EXPECT_THROW(prints->Set("FORMATO", "x"), std::logic_error); // not in edit

  // The statement misspells its parameter. SetParam takes the right name without complaint; the
  // mismatch comes out at Open, which throws instead of returning an empty set.
  db::DataSet typo(Module().SQLite3Con(), "Select * from STAMPE where CODORDINE = :CODORDNE;");
  typo.SetParam("CODORDINE", order);
  EXPECT_THROW(typo.Open(), std::invalid_argument);
}

TEST_F(DataSetTest, EventsFireInOrderAndWritesReachTheDatabase) {
  Record(*prints);
  ASSERT_TRUE(prints->Append());
  EXPECT_EQ(prints->State(), db::DataSetState::Insert);
  // The new row counts as soon as it is appended, before it has been posted.
  EXPECT_EQ(prints->RecordCount(), 4);
  prints->Set("CODORDINE", order);
  prints->Set("CHIAVE", "0000100009");
  prints->Set("NUMEROCOPIE", 3);
  prints->Set("PREZZO", 1.5);
  ASSERT_TRUE(prints->Post());
  EXPECT_EQ(log, (Log{"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost", "AfterPost"}));
  // Read back: the key the database gave and the amount its trigger computed.
  EXPECT_GT(prints->Get("CODICE").AsInteger(), 0);
  // 3 copies at 1.5 make 4.5, and after the edit below 4 copies make 6.0.
  EXPECT_DOUBLE_EQ(prints->Get("IMPORTO").AsFloat(), 4.5);

  log.clear();
  ASSERT_TRUE(prints->Edit());
  prints->Set("NUMEROCOPIE", 4);
  ASSERT_TRUE(prints->Post());
  EXPECT_DOUBLE_EQ(prints->Get("IMPORTO").AsFloat(), 6.0);
  ASSERT_TRUE(prints->Edit());
  prints->Set("NUMEROCOPIE", 9);
  // Goes back to the values last posted, so the copies are 4 again and not 9.
  prints->Cancel();
  EXPECT_EQ(prints->Get("NUMEROCOPIE").AsInteger(), 4);
  ASSERT_TRUE(prints->Delete());
  prints->Close();
  // A cancelled edit logs AfterCancel and no post events.
  EXPECT_EQ(log, (Log{"BeforeEdit", "AfterEdit", "BeforePost", "AfterPost", "BeforeEdit", "AfterEdit", "AfterCancel",
                      "BeforeDelete", "AfterDelete", "BeforeClose"}));
  // The row deleted was the one appended, which was still current, so the three rows of SetUp
  // remain.
  EXPECT_EQ(Scalar("SELECT count(*) FROM STAMPE").AsInteger(), 3);
}

TEST_F(DataSetTest, AbortedPostLeavesTheRowInEditAndTheDatabaseUnchanged) {
  Record(*prints);
  abortPost = true;
  prints->Edit();
  prints->Set("NUMEROCOPIE", 7);
  // A refused post returns false without throwing. The set stays in Edit and keeps the typed 7,
  // while the database still has 1.
  EXPECT_FALSE(prints->Post());
  EXPECT_EQ(prints->State(), db::DataSetState::Edit);
  EXPECT_EQ(prints->Get("NUMEROCOPIE").AsInteger(), 7);
  EXPECT_FALSE(prints->Next()); // moving would post: refused too
  EXPECT_EQ(prints->RecNo(), 1);
  EXPECT_EQ(Scalar("SELECT max(NUMEROCOPIE) FROM STAMPE").AsInteger(), 1);

  prints->Append(); // refused as well: the pending edit cannot be posted
  EXPECT_EQ(prints->State(), db::DataSetState::Edit);
  prints->Cancel();
  EXPECT_EQ(prints->Get("NUMEROCOPIE").AsInteger(), 1);

  abortPost = false;
  prints->Append();
  prints->Set("CODORDINE", order);
  abortPost = true;
  // In Insert state the refused row is kept too, until Cancel takes it out of the set; it never
  // reached the table.
  EXPECT_FALSE(prints->Post());
  prints->Cancel(); // the unposted new row goes away
  EXPECT_EQ(prints->RecordCount(), 3);
  EXPECT_EQ(Scalar("SELECT count(*) FROM STAMPE").AsInteger(), 3);
}

TEST_F(DataSetTest, GuardBeforeEditOrInsertKeepsTheSetBrowsing) {
  // A refusal before the step means that no state changes and no empty row is added, unlike a
  // refused post, which leaves the edit pending.
  prints->Events.BeforeEdit = [](db::RowSet&) { return false; };
  prints->Events.BeforeInsert = [](db::RowSet&) { return false; };
  EXPECT_FALSE(prints->Edit());
  EXPECT_FALSE(prints->Append());
  EXPECT_EQ(prints->State(), db::DataSetState::Browse);
  EXPECT_EQ(prints->RecordCount(), 3);
}

TEST_F(DataSetTest, MovingAwayPostsThePendingEdit) {
  prints->Edit();
  prints->Set("NUMEROCOPIE", 5);
  EXPECT_TRUE(prints->Next());
  EXPECT_EQ(prints->State(), db::DataSetState::Browse);
  // Read from the table, not from the set, to show that Next wrote the row before moving.
  EXPECT_EQ(Scalar("SELECT NUMEROCOPIE FROM STAMPE WHERE CHIAVE = '0000100001'").AsInteger(), 5);
}

TEST_F(DataSetTest, DatabaseErrorOnPostKeepsTheRowForTheUser) {
  prints->Append();
  prints->Set("CHIAVE", "0000100004"); // CODORDINE missing: NOT NULL refuses the row
  EXPECT_THROW(prints->Post(), SQLite::Exception);
  // The failed post throws but keeps the state and the values entered, so adding the missing field
  // and posting again is enough.
  EXPECT_EQ(prints->State(), db::DataSetState::Insert);
  prints->Set("CODORDINE", order);
  EXPECT_TRUE(prints->Post());
  EXPECT_EQ(Scalar("SELECT count(*) FROM STAMPE").AsInteger(), 4);
}

TEST_F(DataSetTest, LocateBookmarksAndRecordNumbers) {
  EXPECT_TRUE(prints->Locate("CHIAVE", "0000100003"));
  EXPECT_EQ(prints->RecNo(), 3);
  // A search without a match returns false and leaves the cursor where it was.
  EXPECT_FALSE(prints->Locate("CHIAVE", "0000100099"));
  EXPECT_EQ(prints->RecNo(), 3);
  // Every FOTO starts with 0000. From record 3 the search lands on record 1, so it begins at the
  // top and not at the current row.
  EXPECT_TRUE(prints->Locate("FOTO", "0000", {.PartialKey = true}));
  EXPECT_EQ(prints->RecNo(), 1);
  EXPECT_TRUE(prints->Locate("NUMEROCOPIE", 1.0)); // numbers by value
  prints->Last();
  const int64_t third = prints->Get("CODICE").AsInteger();
  EXPECT_TRUE(prints->Locate("CODICE", std::to_string(third))); // text against a number

  // MoveTo counts from 0, RecNo from 1: MoveTo(1) is record 2.
  prints->MoveTo(1);
  const db::Bookmark mark = prints->GetBookmark();
  prints->First();
  EXPECT_TRUE(prints->GotoBookmark(mark));
  EXPECT_EQ(prints->RecNo(), 2);
  // Deletes the row the bookmark points to, so the mark becomes invalid and does not pass on to
  // the row that takes its place.
  prints->Delete();
  EXPECT_FALSE(prints->BookmarkValid(mark));
  EXPECT_EQ(prints->RecordCount(), 2);

  int visited = 0;
  for (prints->First(); !prints->Eof(); prints->Next())
    ++visited;
  EXPECT_EQ(visited, 2);
}

TEST_F(DataSetTest, RefreshesKeepThePlace) {
  prints->Locate("CHIAVE", "0000100002");
  // The new key sorts before all others and pushes the current row from record 2 to record 3.
  // Keeping the place has to mean the same row, not the same number.
  db::Execute(Module().Db(), "INSERT INTO STAMPE (CODORDINE, CHIAVE, NUMEROCOPIE) VALUES (:O, '0000100000', 1)",
              {{"O", order}});
  bool closed = false;
  prints->Events.BeforeClose = [&](db::RowSet&) { closed = true; };

  db::RefreshKeepPosition(*prints);
  EXPECT_EQ(prints->RecordCount(), 4);
  EXPECT_EQ(prints->Get("CHIAVE").AsString(), "0000100002");
  EXPECT_FALSE(closed); // a refresh is not a close: before-close handlers stay quiet

  db::RefreshKeepBookmark(*prints); // same place in the same rows
  EXPECT_EQ(prints->Get("CHIAVE").AsString(), "0000100002");

  // Written past the set, which shows the old count until it is read again. RefreshAndLocate then
  // finds the row by its CHIAVE, still at record 3.
  db::Execute(Module().Db(), "UPDATE STAMPE SET NUMEROCOPIE = 8 WHERE CHIAVE = '0000100002'");
  db::RefreshAndLocate(*prints, "CHIAVE");
  EXPECT_EQ(prints->Get("NUMEROCOPIE").AsInteger(), 8);
  EXPECT_EQ(prints->RecNo(), 3);
}

TEST_F(DataSetTest, CallerStatementsWithOldValues) {
  // The customer registry's form: every column, the key included, by the old key.
  db::Execute(Module().Db(), "INSERT INTO ANAGRAFICA (CODICE, NOME, COGNOME) VALUES (5, 'Anna', 'Rossi')");
  db::DataSet registry(Module().SQLite3Con(), "SELECT * FROM ANAGRAFICA ORDER BY COGNOME, NOME;");
  // The key itself may change, here from 5 to 6, so the row has to be found by the value it had
  // before the edit. :OLD_CODICE carries that value and :CODICE the new one.
  registry.SetUpdateSql("UPDATE ANAGRAFICA SET CODICE = :CODICE, NOME = :NOME, COGNOME = :COGNOME WHERE CODICE = "
                        ":OLD_CODICE;");
  registry.Open();
  registry.Edit();
  registry.Set("CODICE", 6);
  // The quote and the SQL after it are stored as plain text, because values are bound. ORDINI
  // still has the one order from SetUp.
  registry.Set("NOME", "Anna'); DROP TABLE ORDINI; --");
  registry.Post();
  EXPECT_EQ(Scalar("SELECT NOME FROM ANAGRAFICA WHERE CODICE = 6").AsString(), "Anna'); DROP TABLE ORDINI; --");
  EXPECT_EQ(Scalar("SELECT count(*) FROM ORDINI").AsInteger(), 1);
  // The insert leaves CODICE out so that the database assigns it: 7, the next after 6.
  registry.SetInsertSql("INSERT INTO ANAGRAFICA (NOME, COGNOME) VALUES (:NOME, :COGNOME);");
  registry.Append();
  registry.Set("NOME", "Bruno");
  registry.Post();
  EXPECT_EQ(registry.Get("CODICE").AsInteger(), 7); // the key the database gave, read back
  EXPECT_EQ(Scalar("SELECT NOME FROM ANAGRAFICA WHERE CODICE = 7").AsString(), "Bruno");

  // The favourites query deletes by CHIAVE.
  Module().AddFavourite({}, "00001");
  Module().AddFavourite({}, "00002");
  db::DataSet& favourites = Module().SQLPreferite();
  // The refresh makes the set show the two favourites just added. The first is current, so Delete
  // removes 00001 and leaves 00002.
  db::RefreshKeepPosition(favourites);
  ASSERT_EQ(favourites.RecordCount(), 2);
  favourites.Delete();
  EXPECT_EQ(Scalar("SELECT FOTO FROM PREFERITE").AsString(), "00002");

  // A sum has no row in a table behind it. Edit and Set are still allowed, and only Post throws.
  db::DataSet sums(Module().SQLite3Con(), "SELECT TOTAL(IMPORTO) AS T FROM STAMPE");
  sums.Open();
  sums.Edit();
  sums.Set("T", 1.0);
  EXPECT_THROW(sums.Post(), std::logic_error); // nothing to write through
}

TEST_F(DataSetTest, ListenersHearChangesAndDisabledControlsCollapseThemIntoOneReset) {
  std::vector<db::ChangeKind> heard;
  // The listener writes to a local of this test, so it is removed by its id before the test ends;
  // the set lives on in the fixture.
  const int id = prints->AddListener([&](const db::Change& c) { heard.push_back(c.Kind); });
  prints->Edit();
  prints->Set("NUMEROCOPIE", 2);
  prints->Post();
  // Edit, Set and Post together give two notices, both RowChanged.
  EXPECT_EQ(heard, (std::vector<db::ChangeKind>{db::ChangeKind::RowChanged, db::ChangeKind::RowChanged}));
  heard.clear();
  // Until EnableControls the move and the delete are not announced one by one. Listeners then get
  // a single Reset, which tells them to read everything again.
  prints->DisableControls();
  prints->Next();
  prints->Delete();
  prints->EnableControls();
  EXPECT_EQ(heard, std::vector<db::ChangeKind>{db::ChangeKind::Reset});
  prints->RemoveListener(id);
  prints->First();
  // The size is still 1: the move to the first row was not heard after the removal.
  EXPECT_EQ(heard.size(), 1u);
}
