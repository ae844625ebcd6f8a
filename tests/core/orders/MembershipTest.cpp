// A random walk of adds, removes and format changes: after every step the favourites'
// membership flags and the order's totals equal a recount of what the order holds.
#include "OrderFixture.h"

#include <algorithm>
#include <map>
#include <random>

namespace quorvi::test {
namespace {

using orders::PrintKind;

// Step() makes one random change through the editors, and CheckAgainstRecount() then compares the
// stored flags and totals with fresh counts over the order's own rows. SetUp() provides the
// favourites, an open order and a book with its model chosen, which the book steps and the recount
// rely on.
class MembershipWalk : public OrderFixture {
protected:
  static constexpr int kPhotos = 12;

  void SetUp() override {
    OrderFixture::SetUp();
    ctx.PhotoLists = true;
    AddFavourites(kPhotos);
    Open();
    // The model is chosen from this queued answer, before the random chooser below is installed,
    // so the book is B20 in every walk.
    prompts.Selections = {{"B20"}};
    ASSERT_TRUE(editor->Book().ChooseModel());
    // The user picks formats at random; a refused one makes them try the others.
    prompts.Chooser = [this](orders::FormatSelection& selection) {
      db::MemTable& table = selection.Table();
      // Starts at a random row and wraps around, so each format is tried once at most: with 3 rows
      // and a start at 2 the order is 2, 0, 1.
      const int start = Pick(table.RecordCount());
      for (int i = 0; i < table.RecordCount(); ++i) {
        table.MoveTo((start + i) % table.RecordCount());
        // The selection closes only when the format is accepted; a refused one leaves it open for
        // the next try.
        if (selection.Seleziona().Closed)
          return true;
      }
      return false;
    };
  }

  // Gives 0 to bound - 1. `bound` must be at least 1, because the distribution needs a range that
  // isn't empty.
  int Pick(int bound) { return std::uniform_int_distribution<int>(0, bound - 1)(random); }
  void PickFavourite() { editor->Session().Foto().MoveTo(Pick(kPhotos)); }
  // With no rows it does nothing, so the call that follows is also tried on an empty table.
  void PickRow(db::DataSet& rows) {
    if (!rows.IsEmpty())
      rows.MoveTo(Pick(rows.RecordCount()));
  }

  // Ten kinds of step, equally likely. The print kind is drawn even for steps that don't use it,
  // so adding, dropping or reordering a draw changes the whole walk after it, and with it the
  // counts checked at the end.
  void Step() {
    orders::PrintsEditor& prints = editor->Prints();
    const PrintKind kind = Pick(2) == 0 ? PrintKind::Prints : PrintKind::Special;
    db::DataSet& rows = prints.Rows(kind);
    switch (Pick(10)) {
    case 0:
      PickFavourite();
      // A print's format is asked for while it is added; a special product gets its format in a
      // call of its own, and only if the add succeeded.
      if (prints.AddCurrentFavourite(kind) && kind == PrintKind::Special)
        prints.ChooseFormat(kind);
      break;
    case 1:
      PickRow(rows);
      if (prints.AddFurtherFormat(kind) && kind == PrintKind::Special)
        prints.ChooseFormat(kind);
      break;
    case 2:
      PickRow(rows);
      prints.Remove(kind);
      break;
    case 3:
      PickRow(rows);
      prints.ChooseFormat(kind);
      break;
    case 4:
      PickRow(rows);
      prints.StepCopies(kind, Pick(2) ? 1 : -1);
      break;
    case 5:
      // Runs in one of 40 steps on average, about 10 times in a walk of 400, since it touches all
      // the favourites at once.
      if (Pick(4) == 0)
        prints.AddAllFavourites();
      break;
    case 6:
      PickFavourite();
      editor->Lists().AddCurrentFavourite();
      break;
    case 7:
      PickRow(editor->Session().ListaFoto());
      editor->Lists().Remove();
      break;
    case 8:
      PickFavourite();
      editor->Book().AddCurrentFavourite();
      break;
    case 9:
      PickRow(editor->Session().FotoL());
      editor->Book().RemovePhoto();
      break;
    }
    // Save what the step left pending, as leaving the page would.
    for (db::DataSet* pending : {&editor->Session().Stampe(), &editor->Session().Special()})
      if (pending->Editing() && !pending->Post())
        pending->Cancel();
  }

  void CheckAgainstRecount() {
    const std::string order = std::to_string(editor->OrderCode());
    const std::string book = std::to_string(editor->Book().BookCode());
    struct Flag {
      const char* Column;
      std::string Presence;
    };
    // Each query counts the rows that hold the favourite P of the outer query. A photo printed in
    // two formats counts 2, which "> 0" below turns into 1, the value its flag must have.
    const Flag flags[] = {
        {"STAMPAIN", "SELECT COUNT(*) FROM STAMPE WHERE CODORDINE = " + order + " AND CHIAVE = P.CHIAVE"},
        {"SPECIALEIN", "SELECT COUNT(*) FROM SPECIAL WHERE CODORDINE = " + order + " AND CHIAVE = P.CHIAVE"},
        {"LISTAIN", "SELECT COUNT(*) FROM LISTAFOTO WHERE CODORDINE = " + order + " AND CHIAVE = P.CHIAVE"},
        {"FOTOLIBROIN", "SELECT COUNT(*) FROM FOTOL WHERE CODFOTOLIBRO = " + book + " AND CHIAVE = P.CHIAVE"},
    };
    // Counts the favourites whose flag disagrees with the recount, so 0 means that all agree. An
    // ASSERT leaves only this function, and the test has to look for the failure itself.
    for (const Flag& flag : flags)
      ASSERT_EQ(Scalar(std::string("SELECT COUNT(*) FROM PREFERITE P WHERE ") + flag.Column + " <> ((" + flag.Presence +
                       ") > 0)")
                    .AsInteger(),
                0)
          << flag.Column;
    const char* const totals[][3] = {{"TOTSTAMPE", "IMPORTOSTAMPE", "STAMPE"},
                                     {"TOTSPECIALI", "IMPORTOSPECIALI", "SPECIAL"},
                                     {"TOTFOTOLIBRI", "IMPORTOLIBRI", "FOTOLIBRI"}};
    for (const auto& kind : totals) {
      const std::string where = std::string(" FROM ") + kind[2] + " WHERE CODORDINE = " + order;
      // TOTAL gives 0 when there are no rows, where SUM would give NULL, so an emptied kind needs
      // no special case.
      EXPECT_EQ(Count(kind[0]), Scalar("SELECT TOTAL(NUMEROCOPIE)" + where).AsInteger()) << kind[0];
      EXPECT_NEAR(Money(kind[1]), Scalar("SELECT TOTAL(IMPORTO)" + where).AsFloat(), 1e-9) << kind[1];
    }
    EXPECT_EQ(Count("TOTLISTA"), Scalar("SELECT COUNT(*) FROM LISTAFOTO WHERE CODORDINE = " + order).AsInteger());
    // Photo lists are free and the walk adds no videos or accessories, so these three amounts make
    // up the whole total.
    EXPECT_NEAR(Money("IMPORTOTOTALE"), Money("IMPORTOSTAMPE") + Money("IMPORTOSPECIALI") + Money("IMPORTOLIBRI"),
                1e-9);
    // The window's favourites show the database's flags.
    db::DataSet& favourites = editor->Session().Foto();
    for (int row = 0; row < favourites.RecordCount(); ++row)
      for (const Flag& flag : flags)
        ASSERT_EQ(favourites.At(row, favourites.FieldIndex(flag.Column)).AsInteger(),
                  Scalar(std::string("SELECT ") + flag.Column + " FROM PREFERITE WHERE CHIAVE = '" +
                         favourites.At(row, favourites.FieldIndex("CHIAVE")).AsString() + "'")
                      .AsInteger());
  }

  // A fixed seed makes a failing step repeatable with the same standard library. The
  // distribution's algorithm isn't fixed by the standard, so another library may walk differently.
  std::mt19937 random{20261215};
};

TEST_F(MembershipWalk, FlagsAndTotalsFollowEveryStep) {
  // Answers no to the questions the steps may ask, with many more answers queued than there are
  // steps.
  prompts.Answers.assign(1000, false);
  const std::string flagSum = "SELECT TOTAL(STAMPAIN + SPECIALEIN + LISTAIN + FOTOLIBROIN) FROM PREFERITE";
  int cleared = 0;
  std::map<std::string, int64_t> largest{{"STAMPE", 0}, {"SPECIAL", 0}, {"LISTAFOTO", 0}, {"FOTOL", 0}};
  for (int step = 0; step < 400; ++step) {
    SCOPED_TRACE(step);
    const double before = Scalar(flagSum).AsFloat();
    Step();
    // The flags' sum falls when a step takes a photo out of a kind for good; removing one of two
    // formats of the same photo doesn't count.
    cleared += Scalar(flagSum).AsFloat() < before ? 1 : 0;
    // Keeps each table's peak, because later steps may empty it again before the walk ends.
    for (auto& [table, most] : largest)
      most = std::max(most, Scalar("SELECT COUNT(*) FROM " + table).AsInteger());
    CheckAgainstRecount();
    // Stops at the first step that breaks a flag; the steps after it would only repeat the
    // failure.
    if (HasFatalFailure())
      return;
  }
  // The walk reached every kind.
  for (const auto& [table, most] : largest)
    EXPECT_GT(most, 2) << table;
  EXPECT_GT(cleared, 20) << "steps that took a photo out of a kind";
}

} // namespace
} // namespace quorvi::test
