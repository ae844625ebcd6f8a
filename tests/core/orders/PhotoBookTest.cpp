// The photo book through the editor.
#include "core/orders/ExportOrder.h"
#include "core/orders/OrderFileReader.h"
#include "core/orders/OrderTexts.h"
#include "core/orders/PhotoBookLayout.h"

#include "OrderFixture.h"

namespace quorvi::test {
namespace {

namespace texts = orders::texts;

// Readiness needs exactly the required number of photos and a cover. Each missing thing adds a
// line to the text, joined by line breaks.
TEST(PhotoBookReadinessTest, StatusTexts) {
  struct Case {
    int Photos, Required;
    bool Cover;
    bool Ready;
    const char* Text;
  };
  // With 5 of 20 photos the text counts 20 - 5 = 15 still missing. A required count of 0 stands
  // for no book chosen. With 21 of 20 the book is not ready although the text stays empty, so
  // callers must look at Ready and not at the text.
  const Case cases[] = {
      {20, 20, true, true, "Pronto"},
      {0, 0, false, false, "Nessun fotolibro selezionato\nFoto di copertina mancante"},
      {5, 20, true, false, "Foto libro composto di 20 foto\nMancano ancora 15"},
      {5, 20, false, false, "Foto libro composto di 20 foto\nMancano ancora 15\nFoto di copertina mancante"},
      {21, 20, true, false, ""},
      {20, 20, false, false, "Foto di copertina mancante"},
  };
  for (const Case& c : cases) {
    const orders::Readiness status = orders::PhotoBookReadiness(c.Photos, c.Required, c.Cover);
    EXPECT_EQ(status.Ready, c.Ready) << c.Photos << "/" << c.Required;
    EXPECT_EQ(status.Text, c.Text) << c.Photos << "/" << c.Required;
  }
}

// One long run on a single book: each block starts from the rows the block before left behind, so
// steps cannot be moved or dropped without changing the counts further down.
TEST_F(OrderFixture, BookOfTwentyPhotosCoverAndModelChange) {
  AddFavourites(21);
  orders::PhotoBookEditor& book = Open().Book();
  EXPECT_FALSE(book.AddCurrentFavourite()) << "no book yet";
  EXPECT_EQ(book.Status().Text, "Nessun fotolibro selezionato\nFoto di copertina mancante");
  prompts.Selections = {{"B20"}};
  ASSERT_TRUE(book.ChooseModel());
  EXPECT_EQ(Scalar("SELECT CODICEFOTOLIBRO FROM FOTOLIBRI").AsString().substr(0, 2), "FL");
  // The code is "FL" and ten more characters; the rest of it differs from run to run, so just its
  // start and length are compared.
  EXPECT_EQ(Scalar("SELECT LENGTH(CODICEFOTOLIBRO) FROM FOTOLIBRI").AsInteger(), 12);
  EXPECT_EQ(Count("TOTFOTOLIBRI"), 1);
  EXPECT_DOUBLE_EQ(Money("IMPORTOLIBRI"), 50.0);

  db::DataSet& favourites = editor->Session().Foto();
  for (int photo = 1; photo <= 20; ++photo) {
    // Asked before each add: with 19 photos in the book there is still room for the twentieth, and
    // after it the answer turns to false.
    EXPECT_TRUE(book.CanAddPhoto()) << photo;
    SelectFavourite(photo);
    ASSERT_TRUE(book.AddCurrentFavourite()) << photo;
    EXPECT_EQ(editor->Session().FotoL().Get("FOTO").AsString(), Photo(photo)) << "the new photo is current";
  }
  EXPECT_FALSE(book.CanAddPhoto());
  EXPECT_EQ(book.Footer(), "20 di 20");
  // The 21st favourite is not in the book yet, so this refusal comes from the full book and not
  // from a duplicate. The flags in PREFERITE stay at 20.
  SelectFavourite(21);
  EXPECT_FALSE(book.AddCurrentFavourite());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PREFERITE WHERE FOTOLIBROIN = 1").AsInteger(), 20);
  EXPECT_EQ(book.Status().Text, "Foto di copertina mancante");

  // The same photo twice: refused, and the photo already in the book gets selected.
  ASSERT_TRUE(editor->Session().FotoL().Locate("FOTO", db::Value(Photo(20))));
  // Photo 20 goes out first to make room. With a full book the next add would be refused for that
  // reason, and the message about the duplicate would not be reached.
  ASSERT_TRUE(book.RemovePhoto());
  EXPECT_TRUE(book.CanAddPhoto());
  SelectFavourite(7);
  EXPECT_FALSE(book.AddCurrentFavourite());
  EXPECT_EQ(prompts.Messages,
            std::vector<std::string>{"La foto 00007 del servizio 00042 è già stata inserita nel foto libro!"});
  // The refused add moves the book's current row to photo 7, so the user sees where the photo
  // already is.
  EXPECT_EQ(editor->Session().FotoL().Get("FOTO").AsString(), Photo(7));
  SelectFavourite(21);
  ASSERT_TRUE(book.AddCurrentFavourite());
  // The add writes the flag in the database, and the favourites list that is already open shows it
  // on its current row, photo 21.
  EXPECT_EQ(favourites.Get("FOTOLIBROIN").AsInteger(), 1);

  // Cover: set, status ready; removing the cover photo leaves the book without one.
  ASSERT_TRUE(editor->Session().FotoL().Locate("FOTO", db::Value(Photo(5))));
  ASSERT_TRUE(book.SetCover());
  EXPECT_FALSE(book.SetCover()) << "already the cover";
  EXPECT_TRUE(book.Status().Ready);
  EXPECT_EQ(Scalar("SELECT FOTOCOPERTINA FROM FOTOLIBRI").AsString(), Photo(5));
  // The cover's key is the service number followed by the photo number, here "00042" + "00005".
  EXPECT_EQ(Scalar("SELECT CHIAVE FROM FOTOLIBRI").AsString(), "00042" + Photo(5));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FOTOL WHERE COPERTINA = 1").AsInteger(), 1);
  ASSERT_TRUE(editor->Session().FotoL().Locate("FOTO", db::Value(Photo(5))));
  // Photo 5 is the cover, so removing it has to clear three places: the row in the book, the cover
  // on FOTOLIBRI and the flag on the favourite. The status then counts 19 of 20 and lacks a cover
  // again.
  ASSERT_TRUE(book.RemovePhoto());
  EXPECT_TRUE(Scalar("SELECT FOTOCOPERTINA FROM FOTOLIBRI").IsNull());
  EXPECT_EQ(Scalar("SELECT FOTOLIBROIN FROM PREFERITE WHERE FOTO = '00005'").AsInteger(), 0);
  EXPECT_EQ(book.Status().Text, "Foto libro composto di 20 foto\nMancano ancora 1\nFoto di copertina mancante");
  SelectFavourite(5);
  ASSERT_TRUE(book.AddCurrentFavourite());
  // The photo just added is the current row, so it becomes the cover without a Locate.
  ASSERT_TRUE(book.SetCover());
  // Taking the cover away keeps the photo in the book: the key turns null and no row is marked,
  // while the SetCover that follows still finds photo 5 current.
  ASSERT_TRUE(book.RemoveCover());
  EXPECT_FALSE(book.RemoveCover());
  EXPECT_TRUE(Scalar("SELECT CHIAVE FROM FOTOLIBRI").IsNull());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FOTOL WHERE COPERTINA = 1").AsInteger(), 0);
  ASSERT_TRUE(book.SetCover());

  // Copies, then a model of ten photos: photos, cover and copies stay.
  ASSERT_TRUE(book.StepCopies(1));
  // Copies multiply the price of the book: 2 x 50.00 = 100.00.
  EXPECT_EQ(Count("TOTFOTOLIBRI"), 2);
  EXPECT_DOUBLE_EQ(Money("IMPORTOLIBRI"), 100.0);
  // Plays the user in the format window: it checks the row the window opens on, moves to B10 and
  // confirms. The result tells whether the window closed with a choice.
  prompts.Chooser = [](orders::FormatSelection& selection) {
    EXPECT_EQ(selection.Table().Get("CODFORMATO").AsString(), "B20") << "opens on the book's model";
    selection.Table().Locate("CODFORMATO", db::Value("B10"));
    return selection.Seleziona().Closed;
  };
  ASSERT_TRUE(book.ChooseModel());
  // The change of model rewrites the row of the book and adds no second one.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FOTOLIBRI").AsInteger(), 1);
  EXPECT_EQ(book.PhotoCount(), 20);
  EXPECT_EQ(book.RequiredPhotos(), 10);
  EXPECT_EQ(Scalar("SELECT NUMEROPAGINE FROM FOTOLIBRI").AsInteger(), 12);
  EXPECT_TRUE(book.HasCover());
  // The two copies survive the change, so the new total is 2 x 30.00.
  EXPECT_DOUBLE_EQ(Money("IMPORTOLIBRI"), 60.0);
  // 20 photos in a book for 10 are kept and not cut. The book is not ready, has no text to show
  // for it and takes no further photo until some are removed.
  EXPECT_FALSE(book.Status().Ready);
  EXPECT_EQ(book.Status().Text, "");
  EXPECT_FALSE(book.CanAddPhoto());
}

TEST_F(OrderFixture, BookCopiesAndRemovalTouchOnlyThisOrder) {
  AddFavourites(2);
  Open();
  // One answer for each ChooseModel call, the first in the first order and the second in the new
  // one.
  prompts.Selections = {{"B10"}, {"B10"}};
  ASSERT_TRUE(editor->Book().ChooseModel());
  ASSERT_TRUE(editor->Book().AddCurrentFavourite());
  // Closing the order in the database makes the next Open() start a new one, so that two books
  // exist side by side for the rest of the test.
  Run("UPDATE ORDINI SET CHIUSO = 1");
  orders::PhotoBookEditor& book = Open().Book();
  EXPECT_FALSE(book.HasBook()) << "a new order has no book";
  ASSERT_TRUE(book.ChooseModel());
  SelectFavourite(2);
  ASSERT_TRUE(book.AddCurrentFavourite());

  EXPECT_FALSE(book.StepCopies(-1)) << "at least one copy";
  // A refused step must not leave the row in edit state, or a later post would write a change
  // nobody made.
  EXPECT_FALSE(editor->Session().FotoLibri().Editing());
  // Sets the count just below the bound without 998 steps. The SQL goes past the open dataset, so
  // the Refresh after it is needed before StepCopies reads the row. 999 + 1 = 1000 is accepted,
  // 1001 is not.
  Run("UPDATE FOTOLIBRI SET NUMEROCOPIE = 999 WHERE CODORDINE = " + std::to_string(editor->OrderCode()));
  editor->Session().FotoLibri().Refresh();
  EXPECT_TRUE(book.StepCopies(1));
  EXPECT_FALSE(book.StepCopies(1));
  EXPECT_EQ(Count("TOTFOTOLIBRI"), 1000);

  // Answers are taken in order: No for the first RemoveBook, Yes for the second.
  prompts.Answers = {false, true};
  EXPECT_FALSE(book.RemoveBook()) << "No keeps it";
  EXPECT_TRUE(book.HasBook());
  ASSERT_TRUE(book.RemoveBook());
  EXPECT_EQ(prompts.Questions.back(), texts::kRemoveBookQuestion);
  EXPECT_FALSE(book.HasBook());
  EXPECT_EQ(book.PhotoCount(), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FOTOLIBRI").AsInteger(), 1) << "the closed order's book stays";
  // The one photo left belongs to the closed order's book. Its favourite carries no flag either,
  // as the next count of 0 shows.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FOTOL").AsInteger(), 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PREFERITE WHERE FOTOLIBROIN = 1").AsInteger(), 0);
  EXPECT_EQ(Count("TOTFOTOLIBRI"), 0);
  EXPECT_DOUBLE_EQ(Money("IMPORTOLIBRI"), 0.0);
}

TEST(PhotoBookLayoutTest, PhotosSpreadOverThePagesAndGridsAndMoves) {
  struct Spread {
    int Photos, Pages;
    std::vector<int> Counts;
  };
  // Each page gets the whole part of photos / pages, and the remainder goes one by one to the
  // first pages: 7 over 3 is 2 each with 1 left, so 3, 2, 2.
  const Spread spreads[] = {
      {7, 3, {3, 2, 2}},
      {6, 3, {2, 2, 2}},
      {3, 5, {1, 1, 1, 0, 0}}, // fewer photos than pages: the empty ones at the end
      {0, 2, {0, 0}},
      {4, 0, {4}}, // a list without pages is one page
      {4, -7, {4}},
  };
  for (const Spread& c : spreads) {
    const std::vector<orders::BookPage> pages = orders::SpreadOverPages(c.Photos, c.Pages);
    std::vector<int> counts;
    // The index the next page has to start at. Each First must equal the sum of the counts before
    // it, so no photo is skipped or shown on two pages.
    int next = 0;
    for (const orders::BookPage& page : pages) {
      EXPECT_EQ(page.First, next) << c.Photos << "/" << c.Pages;
      next += page.Count;
      counts.push_back(page.Count);
    }
    EXPECT_EQ(counts, c.Counts) << c.Photos << "/" << c.Pages;
  }
  // The page count is cut to kMaxBookPages, so an absurd number in a price list cannot ask for two
  // billion pages.
  EXPECT_EQ(orders::SpreadOverPages(3, 2'000'000'000).size(), size_t(orders::kMaxBookPages));

  // Columns are the square root rounded up, rows what is then needed: 10 cells give 4 columns and
  // 10 / 4 rounded up, 3 rows. No cells still give a grid of 1 x 1, so nobody divides by zero.
  const std::pair<int, std::pair<int, int>> grids[] = {{0, {1, 1}}, {1, {1, 1}}, {2, {2, 1}}, {3, {2, 2}},
                                                       {4, {2, 2}}, {5, {3, 2}}, {10, {4, 3}}};
  for (const auto& [cells, shape] : grids) {
    const orders::PageGrid grid = orders::GridFor(cells);
    EXPECT_EQ(std::make_pair(grid.Columns, grid.Rows), shape) << cells;
  }

  // The result lists the old indexes in their new order. Moving 0 to place 3 pulls 1, 2 and 3 one
  // place forward. An index outside 0 to 4 gives an empty list, while a move to the same place
  // gives the order unchanged.
  EXPECT_EQ(orders::MovedOrder(5, 0, 3), (std::vector<int>{1, 2, 3, 0, 4}));
  EXPECT_EQ(orders::MovedOrder(5, 4, 1), (std::vector<int>{0, 4, 1, 2, 3}));
  EXPECT_EQ(orders::MovedOrder(5, 2, 2), (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(orders::MovedOrder(5, 5, 0).empty());
  EXPECT_TRUE(orders::MovedOrder(5, 0, -1).empty());
}

// The order a customer gives the book is its photos' order everywhere after: in the
// editor, after the window is opened again, and as FO_001, FO_002 ... of the order file.
TEST_F(OrderFixture, ReorderedBookKeepsItsOrderUpToTheOrderFile) {
  AddFavourites(6);
  orders::PhotoBookEditor& book = Open().Book();
  prompts.Selections = {{"B10"}};
  ASSERT_TRUE(book.ChooseModel());
  // Added out of order on purpose, so that a list sorted by number cannot be mistaken for one in
  // order of adding.
  for (int photo : {4, 1, 3, 2}) {
    SelectFavourite(photo);
    ASSERT_TRUE(book.AddCurrentFavourite());
  }
  // Reads the rows by index and so leaves the current row alone, which later steps such as
  // SetCover depend on.
  const auto order = [this] {
    std::vector<std::string> photos;
    db::DataSet& rows = editor->Session().FotoL();
    for (int row = 0; row < rows.RecordCount(); ++row)
      photos.push_back(rows.At(row, rows.FieldIndex("FOTO")).AsString());
    return photos;
  };
  EXPECT_EQ(order(), (std::vector<std::string>{"00001", "00002", "00003", "00004"})) << "by number until reordered";
  // No position is stored until the first move; until then the number of the photo decides.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FOTOL WHERE POSIZIONE IS NOT NULL").AsInteger(), 0);

  ASSERT_TRUE(book.MovePhoto(3, 0));
  EXPECT_EQ(order(), (std::vector<std::string>{"00004", "00001", "00002", "00003"}));
  EXPECT_EQ(editor->Session().FotoL().Get("FOTO").AsString(), "00004") << "the moved photo is current";
  // Place 1 holds 00001 and place 2 holds 00002 by now, so the two swap. Places are those of the
  // current order, not of the original one.
  ASSERT_TRUE(book.MovePhoto(1, 2));
  EXPECT_EQ(order(), (std::vector<std::string>{"00004", "00002", "00001", "00003"}));
  EXPECT_FALSE(book.MovePhoto(0, 4)) << "no such place";
  // A move to its own place changes nothing and reports false, like a place that does not exist.
  EXPECT_FALSE(book.MovePhoto(2, 2));
  // 6 goes in before 5, yet 5 comes first in the list: photos without a place given by the user
  // come after the others, sorted by number.
  SelectFavourite(6);
  ASSERT_TRUE(book.AddCurrentFavourite());
  SelectFavourite(5);
  ASSERT_TRUE(book.AddCurrentFavourite());
  const std::vector<std::string> reordered = {"00004", "00002", "00001", "00003", "00005", "00006"};
  EXPECT_EQ(order(), reordered) << "photos added later follow, by number";
  ASSERT_TRUE(editor->Session().FotoL().Locate("FOTO", db::Value("00001")));
  ASSERT_TRUE(book.SetCover());
  EXPECT_EQ(order(), reordered) << "the cover keeps its place";

  // Opens the same order again, so the order of the photos has to come from the database and not
  // from rows kept in memory.
  Open(editor->OrderCode());
  EXPECT_EQ(order(), reordered);
  const std::filesystem::path file = dir / "libro.epo";
  ASSERT_TRUE(orders::ExportOrder(editor->Session(), file));
  const orders::OrderFileContents contents = orders::ReadOrderFile(file);
  const orders::OrderFileSection* photos = contents.Find("FOTOL_FL_001");
  ASSERT_NE(photos, nullptr);
  ASSERT_EQ(photos->Rows.size(), reordered.size());
  for (size_t i = 0; i < reordered.size(); ++i) {
    // The key counts places, not photo numbers: FO_001 holds photo 00004. One digit after "FO_00"
    // is enough for the six rows here.
    const std::string key = "FO_00" + std::to_string(i + 1);
    EXPECT_EQ(photos->Rows[i].Key, key);
    EXPECT_EQ(photos->Rows[i].Get("FOTO").AsString(), reordered[i]) << key;
    // The cover mark has to travel with its photo, 00001, which sits at the third place.
    EXPECT_EQ(photos->Rows[i].Get("COPERTINA").AsInteger(), reordered[i] == "00001" ? 1 : 0) << key;
  }

  Run("UPDATE ORDINI SET CHIUSO = 1");
  // The session learns of the closing only by reading the order again, as the update went straight
  // to the database. The move from 0 to 1 is valid in itself, so the closed order is the reason
  // for the refusal.
  editor->Session().RefreshOrder();
  EXPECT_FALSE(editor->Book().MovePhoto(0, 1));
  EXPECT_EQ(prompts.Messages.back(), "Ordine chiuso!\n\nImpossibile effettuare modifiche!");
  EXPECT_EQ(order(), reordered);
}

} // namespace
} // namespace quorvi::test
