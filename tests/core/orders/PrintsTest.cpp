// Prints and special products through the editor.
#include "core/orders/OrderTexts.h"

#include "OrderFixture.h"

namespace quorvi::test {
namespace {

using orders::PrintKind;
namespace texts = orders::texts;

TEST_F(OrderFixture, TwoPrintsWithShippingAndCashOnDelivery) {
  AddFavourites(2);
  orders::OrderEditor& order = Open();
  orders::PrintsEditor& prints = order.Prints();
  // Each opening of the format window takes the next entry, so P10 goes to photo 1 and P13 to
  // photo 2.
  prompts.Selections = {{"P10"}, {"P13"}};
  SelectFavourite(1);
  ASSERT_TRUE(prints.AddCurrentFavourite(PrintKind::Prints));
  EXPECT_EQ(prompts.OpenedOn.back(), "P10") << "no format yet: the list opens on its first row (by name)";
  ASSERT_TRUE(prints.SetCopies(PrintKind::Prints, 3));
  ASSERT_TRUE(prints.Save(PrintKind::Prints));
  SelectFavourite(2);
  ASSERT_TRUE(prints.AddCurrentFavourite(PrintKind::Prints));
  EXPECT_EQ(prompts.OpenedOn.back(), "P10") << "opened on the last format chosen";
  ASSERT_TRUE(prints.Save(PrintKind::Prints));

  EXPECT_EQ(Count("TOTSTAMPE"), 4);
  // Three P10 at 2.50 and one P13 at 1.00: 7.50 + 1.00.
  EXPECT_DOUBLE_EQ(Money("IMPORTOSTAMPE"), 8.50);
  order.Summary().ChooseMode(db::OrderMode::ShipCashOnDelivery);
  EXPECT_DOUBLE_EQ(Money("SHIPPINGCOST"), 9.00);
  EXPECT_DOUBLE_EQ(Money("PAYCASH"), 5.00);
  // 8.50 for the prints, 9.00 for shipping and 5.00 for paying cash on delivery.
  EXPECT_DOUBLE_EQ(Money("TOTALESPESE"), 22.50);
  EXPECT_DOUBLE_EQ(order.Session().Ordini().Get("TOTALESPESE").AsFloat(), 22.50) << "the page sees it at once";
  // Changing the mode must also take the old costs back to zero, not merely leave them out of the
  // total.
  order.Summary().ChooseMode(db::OrderMode::ShopTransfer);
  EXPECT_DOUBLE_EQ(Money("SHIPPINGCOST"), 0.0);
  EXPECT_DOUBLE_EQ(Money("PAYCASH"), 0.0);
  EXPECT_DOUBLE_EQ(Money("TOTALESPESE"), 8.50);
  EXPECT_TRUE(prompts.Messages.empty());
}

TEST_F(OrderFixture, RememberedFormatIsPrefilledAndCancelRemovesTheRow) {
  AddFavourites(2);
  orders::PrintsEditor& prints = Open().Prints();
  prompts.Selections = {{"P13"}};
  SelectFavourite(1);
  ASSERT_TRUE(prints.AddCurrentFavourite(PrintKind::Prints));
  ASSERT_TRUE(prints.Save(PrintKind::Prints));
  SelectFavourite(2);
  // Returning false plays the user who cancels. Before that it checks that the window opened on
  // P13, the format chosen for the first photo.
  prompts.Chooser = [](orders::FormatSelection& selection) {
    EXPECT_EQ(selection.Table().Get("CODFORMATO").AsString(), "P13");
    return false;
  };
  EXPECT_FALSE(prints.AddCurrentFavourite(PrintKind::Prints));
  // The row was begun before the format was asked for, so cancelling has to remove it from the
  // list and from the table and leave the favourite without a flag.
  EXPECT_EQ(editor->Session().Stampe().RecordCount(), 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM STAMPE").AsInteger(), 1);
  EXPECT_EQ(Scalar("SELECT STAMPAIN FROM PREFERITE WHERE FOTO = '00002'").AsInteger(), 0);
}

TEST_F(OrderFixture, AddAllAsksForAFormatOnceAndSkipsPrintedPhotos) {
  AddFavourites(5);
  Open();
  // Photo 3 is put into the prints by SQL with its own format and two copies. The order must be
  // opened again afterwards, as the session would not know of the row otherwise.
  Run("INSERT INTO STAMPE (CODORDINE, CHIAVE, SERVIZIO, FOTO, CODFORMATO, FORMATO, NUMEROCOPIE, PREZZO) VALUES (" +
      std::to_string(editor->OrderCode()) + ", '0004200003', '00042', '00003', 'P20', '20x30', 2, 4.0)");
  Open(editor->OrderCode());
  // The empty entry cancels the first window. The question whether to cancel everything is
  // answered No, so the window comes back and takes P13.
  prompts.Selections = {{}, {"P13"}};
  prompts.Answers = {false};
  EXPECT_EQ(editor->Prints().AddAllFavourites(), 4);
  EXPECT_EQ(prompts.Questions, std::vector<std::string>{texts::kCancelAllQuestion});
  EXPECT_EQ(prompts.OpenedOn.size(), 2u) << "asked again after No, then never";
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM STAMPE WHERE CODFORMATO = 'P13'").AsInteger(), 4);
  EXPECT_EQ(Scalar("SELECT NUMEROCOPIE FROM STAMPE WHERE FOTO = '00003'").AsInteger(), 2) << "left alone";
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PREFERITE WHERE STAMPAIN = 1").AsInteger(), 5)
      << "every photo in the prints is flagged";
  // Four new prints and the two copies already there. The amount is 4 x 1.00 + 2 x 4.00 = 12.00.
  EXPECT_EQ(Count("TOTSTAMPE"), 6);
  EXPECT_DOUBLE_EQ(Money("IMPORTOSTAMPE"), 12.0);
  EXPECT_EQ(editor->Session().Stampe().RecordCount(), 5);

  // With a format remembered nothing is asked.
  AddFavourites(2, 10);
  // The two new favourites were written to the database directly; without a refresh the list would
  // still hold the five old ones and nothing would be added.
  editor->Session().Foto().Refresh();
  EXPECT_EQ(editor->Prints().AddAllFavourites(), 2);
  // Still two openings in all, the same as before this second run.
  EXPECT_EQ(prompts.OpenedOn.size(), 2u);
}

TEST_F(OrderFixture, AddAllYesCancelsEverything) {
  AddFavourites(3);
  Open();
  // The window is cancelled and the question answered Yes, which ends the whole run at the first
  // photo.
  prompts.Selections = {{}};
  prompts.Answers = {true};
  EXPECT_EQ(editor->Prints().AddAllFavourites(), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM STAMPE").AsInteger(), 0);
  EXPECT_TRUE(editor->Session().Stampe().IsEmpty());
  // The row begun for the first photo must be gone as well, not left open for editing.
  EXPECT_FALSE(editor->Session().Stampe().Editing());
  EXPECT_EQ(Count("TOTSTAMPE"), 0);
}

TEST_F(OrderFixture, DuplicatesAreRefusedWithTheirMessages) {
  AddFavourites(1);
  orders::PrintsEditor& prints = Open().Prints();
  prompts.Selections = {{"P10"}};
  ASSERT_TRUE(prints.AddCurrentFavourite(PrintKind::Prints));
  ASSERT_TRUE(prints.Save(PrintKind::Prints));

  // Refused before a format is asked for: the photo already has a line in the order, whatever its
  // format.
  EXPECT_FALSE(prints.AddCurrentFavourite(PrintKind::Prints));
  const std::string inOrder =
      "La foto 00001 del servizio 00042 è già stata inserita nell'ordine!\n\n1) Se si desidera aggiungere una copia, "
      "selezionare la foto\n\n   nell'ordine e aumentare il numero di copie\n\n2) Se si desidera un formato diverso "
      "della foto, clicca su\n\n   Aggiungi altro formato\n";
  EXPECT_EQ(prompts.Messages, std::vector<std::string>{inOrder});

  // The row's own format again: refused, the window stays open; then "Annulla".
  prompts.Messages.clear();
  prompts.Selections = {{"P10"}};
  // The row is already saved as P10. The same choice brings the message and leaves the window
  // open; with no further entry the window is then cancelled, hence false.
  EXPECT_FALSE(prints.ChooseFormat(PrintKind::Prints));
  const std::string withFormat =
      "La foto 00001 del servizio 00042 è già presente nell'ordine con il formato scelto!\n\n  1) Scegliere un "
      "nuovo formato e cliccare su Seleziona\n\n  2) Se si desidera aggiungere una o più copie, cliccare su "
      "\"Annulla\"\n     e incrementare il numero di copie\n";
  EXPECT_EQ(prompts.Messages, std::vector<std::string>{withFormat});

  // A further format: the start format cannot be selected, another one can.
  prompts.Messages.clear();
  prompts.Chooser = [](orders::FormatSelection& selection) {
    EXPECT_EQ(selection.Table().Get("CODFORMATO").AsString(), "P10");
    EXPECT_FALSE(selection.SelectEnabled());
    // Confirming is refused in the choice itself too, not just by the disabled button.
    EXPECT_FALSE(selection.Seleziona().Closed);
    selection.Table().Locate("CODFORMATO", db::Value("P13"));
    EXPECT_TRUE(selection.SelectEnabled());
    return selection.Seleziona().Closed;
  };
  ASSERT_TRUE(prints.AddFurtherFormat(PrintKind::Prints));
  ASSERT_TRUE(prints.Save(PrintKind::Prints));
  // Both lines share one key, service and photo, and differ by format. The key alone therefore
  // does not identify a line.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM STAMPE WHERE CHIAVE = '0004200001'").AsInteger(), 2);
  EXPECT_EQ(editor->Session().State().LastPrintFormat, "P13");

  // Special products: the photo once, but the same format twice is fine.
  prompts.Chooser = nullptr;
  ASSERT_TRUE(prints.AddCurrentFavourite(PrintKind::Special));
  // Queued after the photo has been added: a special product gets its row first and its format in
  // a separate step, unlike a print.
  prompts.Selections = {{"S01"}, {"S01"}};
  ASSERT_TRUE(prints.ChooseFormat(PrintKind::Special));
  ASSERT_TRUE(prints.Save(PrintKind::Special));
  EXPECT_FALSE(prints.AddCurrentFavourite(PrintKind::Special));
  EXPECT_EQ(prompts.Messages, std::vector<std::string>{inOrder});
  ASSERT_TRUE(prints.AddFurtherFormat(PrintKind::Special));
  ASSERT_TRUE(prints.ChooseFormat(PrintKind::Special));
  ASSERT_TRUE(prints.Save(PrintKind::Special));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM SPECIAL WHERE CODFORMATO = 'S01'").AsInteger(), 2);
  EXPECT_EQ(Count("TOTSPECIALI"), 2);
  // Two lines of S01 at 12.00 each, which for prints would have been refused as a duplicate.
  EXPECT_DOUBLE_EQ(Money("IMPORTOSPECIALI"), 24.0);
}

TEST_F(OrderFixture, CopiesStayBetweenOneAndAThousand) {
  AddFavourites(1);
  orders::PrintsEditor& prints = Open().Prints();
  prompts.Selections = {{"P10"}};
  ASSERT_TRUE(prints.AddCurrentFavourite(PrintKind::Prints));
  ASSERT_TRUE(prints.Save(PrintKind::Prints));
  db::DataSet& rows = editor->Session().Stampe();
  EXPECT_FALSE(prints.StepCopies(PrintKind::Prints, -1)) << "no line of 0 copies";
  EXPECT_EQ(rows.Get("NUMEROCOPIE").AsInteger(), 1);
  EXPECT_FALSE(prints.SetCopies(PrintKind::Prints, 0));
  ASSERT_TRUE(prints.SetCopies(PrintKind::Prints, 3));
  // Goes from 3 to 2 in the row being edited, while the stored total still counts 1 copy until
  // Save.
  EXPECT_TRUE(prints.StepCopies(PrintKind::Prints, -1));
  EXPECT_TRUE(rows.Editing()) << "not posted until saved";
  EXPECT_EQ(Count("TOTSTAMPE"), 1);
  // Starts one below the upper bound: the step to 1000 is accepted, the one to 1001 refused. The
  // refused values after it must leave the 1000 in place, which the total after Save confirms.
  ASSERT_TRUE(prints.SetCopies(PrintKind::Prints, 999));
  EXPECT_TRUE(prints.StepCopies(PrintKind::Prints, 1));
  EXPECT_FALSE(prints.StepCopies(PrintKind::Prints, 1));
  EXPECT_FALSE(prints.SetCopies(PrintKind::Prints, -2));
  EXPECT_FALSE(prints.SetCopies(PrintKind::Prints, 1001)) << "typing has the buttons' bound";
  ASSERT_TRUE(prints.Save(PrintKind::Prints));
  EXPECT_EQ(Count("TOTSTAMPE"), 1000);
  // 1000 x 2.50.
  EXPECT_DOUBLE_EQ(Money("IMPORTOSTAMPE"), 2500.0);
  ASSERT_TRUE(prints.StepCopies(PrintKind::Prints, 1) == false);
  prints.CancelEdit(PrintKind::Prints);
  // Four copies are entered but not saved, so cancelling brings back the stored 1000.
  ASSERT_TRUE(prints.SetCopies(PrintKind::Prints, 4));
  prints.CancelEdit(PrintKind::Prints);
  EXPECT_EQ(rows.Get("NUMEROCOPIE").AsInteger(), 1000);
}

TEST_F(OrderFixture, RemovingTheLastPrintOfAPhotoClearsItsFlagAndTotals) {
  AddFavourites(1);
  orders::PrintsEditor& prints = Open().Prints();
  prompts.Selections = {{"P10"}, {"P13"}};
  ASSERT_TRUE(prints.AddCurrentFavourite(PrintKind::Prints));
  ASSERT_TRUE(prints.Save(PrintKind::Prints));
  // Gives the same photo a second line, this time as P13, so that the removals below have two
  // lines to go through.
  ASSERT_TRUE(prints.AddFurtherFormat(PrintKind::Prints));
  ASSERT_TRUE(prints.Save(PrintKind::Prints));
  EXPECT_EQ(editor->Session().Foto().Get("STAMPAIN").AsInteger(), 1);
  ASSERT_TRUE(prints.Remove(PrintKind::Prints));
  // The flag tells whether the photo has any print left, so the first removal must not clear it.
  EXPECT_EQ(editor->Session().Foto().Get("STAMPAIN").AsInteger(), 1) << "one format left";
  ASSERT_TRUE(prints.Remove(PrintKind::Prints));
  // Nothing is left to remove, which is reported as false and not as an error.
  EXPECT_FALSE(prints.Remove(PrintKind::Prints));
  EXPECT_EQ(editor->Session().Foto().Get("STAMPAIN").AsInteger(), 0);
  // The total of an order without lines has to be stored as 0. The separate check for null is
  // needed because a null could read as 0 in the comparison below.
  EXPECT_FALSE(Scalar("SELECT TOTSTAMPE FROM ORDINI").IsNull());
  EXPECT_EQ(Count("TOTSTAMPE"), 0);
  EXPECT_DOUBLE_EQ(Money("IMPORTOSTAMPE"), 0.0);
  // The key noted for the removal must not outlive it, or a later step could act on a photo that
  // is no longer concerned.
  EXPECT_TRUE(editor->Session().State().DeletedKey.empty());
}

// Posting and removing re-read only the favourites of the photo concerned: every row of
// that photo (here two) shows its flag, the others keep theirs, the list its place.
TEST_F(OrderFixture, PostingAndRemovingShowTheFlagOnEveryFavouriteOfThePhoto) {
  AddFavourites(4);
  // Adds photo 3 a second time, so the list has the rows 1, 2, 3, 3, 4.
  AddFavourites(1, 3);
  orders::OrderEditor& order = Open();
  orders::PrintsEditor& prints = order.Prints();
  db::DataSet& favourites = order.Session().Foto();
  ASSERT_EQ(favourites.RecordCount(), 5);
  // One digit for each favourite in the order of the list, read by index so that the current row,
  // itself under test, does not move.
  const auto flags = [&favourites] {
    std::string text;
    const int column = favourites.FieldIndex("STAMPAIN");
    for (int row = 0; row < favourites.RecordCount(); ++row)
      text += std::to_string(favourites.At(row, column).AsInteger());
    return text;
  };
  prompts.Selections = {{"P10"}};
  SelectFavourite(3);
  const int place = favourites.CurrentIndex();
  ASSERT_TRUE(prints.AddCurrentFavourite(PrintKind::Prints));
  ASSERT_TRUE(prints.Save(PrintKind::Prints));
  // Rows three and four are the two entries of photo 3; the other three stay at 0.
  EXPECT_EQ(flags(), "00110");
  EXPECT_EQ(favourites.CurrentIndex(), place);
  // Changing an existing line posts again but must not toggle or drop the flags.
  ASSERT_TRUE(prints.SetCopies(PrintKind::Prints, 2));
  ASSERT_TRUE(prints.Save(PrintKind::Prints));
  EXPECT_EQ(flags(), "00110");
  ASSERT_TRUE(prints.Remove(PrintKind::Prints));
  EXPECT_EQ(flags(), "00000");
  EXPECT_EQ(favourites.CurrentIndex(), place);
}

// A post no longer reads the order again: the rows stay as the select orders them and
// the totals as summing the lines gives them, through inserts, edits and removals.
TEST_F(OrderFixture, PostedLinesKeepTheSelectsOrderAndTheTotalsTheirSum) {
  AddFavourites(6);
  orders::OrderEditor& order = Open();
  orders::PrintsEditor& prints = order.Prints();
  db::DataSet& rows = order.Session().Stampe();
  // The lines as the open list holds them, as "key:copies:format". Reading by index keeps the
  // posted row current.
  const auto listed = [&rows] {
    std::string text;
    for (int row = 0; row < rows.RecordCount(); ++row)
      text += rows.At(row, rows.FieldIndex("CHIAVE")).AsString() + ":" +
              std::to_string(rows.At(row, rows.FieldIndex("NUMEROCOPIE")).AsInteger()) + ":" +
              rows.At(row, rows.FieldIndex("CODFORMATO")).AsString() + " ";
    return text;
  };
  // The same text taken fresh from the database. CODICE settles the order of lines with the same
  // key, so a photo with two formats has one fixed sequence.
  const auto stored = [this] {
    std::string text;
    db::Statement query(editor->Session().Module().Db(),
                        "SELECT CHIAVE, NUMEROCOPIE, CODFORMATO FROM STAMPE ORDER BY CHIAVE, CODICE;");
    while (query.Step())
      text += query.Column(0).AsString() + ":" + std::to_string(query.Column(1).AsInteger()) + ":" +
              query.Column(2).AsString() + " ";
    return text;
  };
  // Run after each change. TOTAL gives 0 and not null when there are no lines. The amounts are
  // compared with a small tolerance, since adding and subtracting lines step by step may round
  // differently from one sum. The state must be Browse, with no edit left open.
  const auto check = [&](const char* step) {
    EXPECT_EQ(listed(), stored()) << step;
    EXPECT_EQ(Count("TOTSTAMPE"), Scalar("SELECT TOTAL(NUMEROCOPIE) FROM STAMPE").AsInteger()) << step;
    EXPECT_NEAR(Money("IMPORTOSTAMPE"), Scalar("SELECT TOTAL(IMPORTO) FROM STAMPE").AsFloat(), 1e-9) << step;
    EXPECT_EQ(rows.State(), db::DataSetState::Browse) << step;
  };

  // The first four are for the inserts, the fifth for the further format of photo 2 and the last
  // for the new format of photo 4.
  prompts.Selections = {{"P10"}, {"P10"}, {"P10"}, {"P10"}, {"P13"}, {"P13"}};
  // The sequence makes rows land in different places: 2 goes before 4, 6 at the end and 1 at the
  // front. The number of copies equals the photo's number, so a row in the wrong place or with
  // another row's values shows in the text.
  for (const int photo : {4, 2, 6, 1}) {
    SelectFavourite(photo);
    ASSERT_TRUE(prints.AddCurrentFavourite(PrintKind::Prints));
    ASSERT_TRUE(prints.SetCopies(PrintKind::Prints, photo));
    ASSERT_TRUE(prints.Save(PrintKind::Prints));
    EXPECT_EQ(rows.Get("FOTO").AsString(), "0000" + std::to_string(photo)) << "the posted row stays current";
    check("insert");
  }
  ASSERT_TRUE(rows.Locate("FOTO", db::Value("00002")));
  ASSERT_TRUE(prints.AddFurtherFormat(PrintKind::Prints));
  ASSERT_TRUE(prints.Save(PrintKind::Prints));
  check("a further format, among equal keys");
  ASSERT_TRUE(rows.Locate("FOTO", db::Value("00006")));
  // Photo 6 goes from 6 to 11 copies; the total must grow by the difference and not by the whole
  // line.
  ASSERT_TRUE(prints.StepCopies(PrintKind::Prints, 5));
  ASSERT_TRUE(prints.Save(PrintKind::Prints));
  check("copies changed");
  ASSERT_TRUE(rows.Locate("FOTO", db::Value("00004")));
  // Changes the row's own format instead of adding a line: four copies of photo 4 drop from 10.00
  // to 4.00, so the total has to lose the old amount and gain the new one.
  ASSERT_TRUE(prints.ChooseFormat(PrintKind::Prints));
  ASSERT_TRUE(prints.Save(PrintKind::Prints));
  check("format and price changed");
  ASSERT_TRUE(rows.Locate("FOTO", db::Value("00001")));
  // Takes away the first row of the list, so the rows after it all move up by one place.
  ASSERT_TRUE(prints.Remove(PrintKind::Prints));
  check("removed");
}

} // namespace
} // namespace quorvi::test
