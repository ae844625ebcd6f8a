// The photo book through the editor.
#include "core/orders/OrderTexts.h"

#include "OrderFixture.h"

namespace quorvi::test {
namespace {

namespace texts = orders::texts;

TEST(PhotoBookReadinessTest, StatusTexts) {
  struct Case {
    int Photos, Required;
    bool Cover;
    bool Ready;
    const char* Text;
  };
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

TEST_F(OrderFixture, BookOfTwentyPhotosCoverAndModelChange) {
  AddFavourites(21);
  orders::PhotoBookEditor& book = Open().Book();
  EXPECT_FALSE(book.AddCurrentFavourite()) << "no book yet";
  EXPECT_EQ(book.Status().Text, "Nessun fotolibro selezionato\nFoto di copertina mancante");
  prompts.Selections = {{"B20"}};
  ASSERT_TRUE(book.ChooseModel());
  EXPECT_EQ(Scalar("SELECT CODICEFOTOLIBRO FROM FOTOLIBRI").AsString().substr(0, 2), "FL");
  EXPECT_EQ(Scalar("SELECT LENGTH(CODICEFOTOLIBRO) FROM FOTOLIBRI").AsInteger(), 12);
  EXPECT_EQ(Count("TOTFOTOLIBRI"), 1);
  EXPECT_DOUBLE_EQ(Money("IMPORTOLIBRI"), 50.0);

  db::DataSet& favourites = editor->Session().Foto();
  for (int photo = 1; photo <= 20; ++photo) {
    EXPECT_TRUE(book.CanAddPhoto()) << photo;
    SelectFavourite(photo);
    ASSERT_TRUE(book.AddCurrentFavourite()) << photo;
    EXPECT_EQ(editor->Session().FotoL().Get("FOTO").AsString(), Photo(photo)) << "the new photo is current";
  }
  EXPECT_FALSE(book.CanAddPhoto());
  EXPECT_EQ(book.Footer(), "20 di 20");
  SelectFavourite(21);
  EXPECT_FALSE(book.AddCurrentFavourite());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PREFERITE WHERE FOTOLIBROIN = 1").AsInteger(), 20);
  EXPECT_EQ(book.Status().Text, "Foto di copertina mancante");

  // The same photo twice: refused, and the photo already in the book gets selected.
  ASSERT_TRUE(editor->Session().FotoL().Locate("FOTO", db::Value(Photo(20))));
  ASSERT_TRUE(book.RemovePhoto());
  EXPECT_TRUE(book.CanAddPhoto());
  SelectFavourite(7);
  EXPECT_FALSE(book.AddCurrentFavourite());
  EXPECT_EQ(prompts.Messages,
            std::vector<std::string>{"La foto 00007 del servizio 00042 è già stata inserita nel foto libro!"});
  EXPECT_EQ(editor->Session().FotoL().Get("FOTO").AsString(), Photo(7));
  SelectFavourite(21);
  ASSERT_TRUE(book.AddCurrentFavourite());
  EXPECT_EQ(favourites.Get("FOTOLIBROIN").AsInteger(), 1);

  // Cover: set, status ready; removing the cover photo leaves the book without one.
  ASSERT_TRUE(editor->Session().FotoL().Locate("FOTO", db::Value(Photo(5))));
  ASSERT_TRUE(book.SetCover());
  EXPECT_FALSE(book.SetCover()) << "already the cover";
  EXPECT_TRUE(book.Status().Ready);
  EXPECT_EQ(Scalar("SELECT FOTOCOPERTINA FROM FOTOLIBRI").AsString(), Photo(5));
  EXPECT_EQ(Scalar("SELECT CHIAVE FROM FOTOLIBRI").AsString(), "00042" + Photo(5));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FOTOL WHERE COPERTINA = 1").AsInteger(), 1);
  ASSERT_TRUE(editor->Session().FotoL().Locate("FOTO", db::Value(Photo(5))));
  ASSERT_TRUE(book.RemovePhoto());
  EXPECT_TRUE(Scalar("SELECT FOTOCOPERTINA FROM FOTOLIBRI").IsNull());
  EXPECT_EQ(Scalar("SELECT FOTOLIBROIN FROM PREFERITE WHERE FOTO = '00005'").AsInteger(), 0);
  EXPECT_EQ(book.Status().Text, "Foto libro composto di 20 foto\nMancano ancora 1\nFoto di copertina mancante");
  SelectFavourite(5);
  ASSERT_TRUE(book.AddCurrentFavourite());
  ASSERT_TRUE(book.SetCover());
  ASSERT_TRUE(book.RemoveCover());
  EXPECT_FALSE(book.RemoveCover());
  EXPECT_TRUE(Scalar("SELECT CHIAVE FROM FOTOLIBRI").IsNull());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FOTOL WHERE COPERTINA = 1").AsInteger(), 0);
  ASSERT_TRUE(book.SetCover());

  // Copies, then a model of ten photos: photos, cover and copies stay.
  ASSERT_TRUE(book.StepCopies(1));
  EXPECT_EQ(Count("TOTFOTOLIBRI"), 2);
  EXPECT_DOUBLE_EQ(Money("IMPORTOLIBRI"), 100.0);
  prompts.Chooser = [](orders::FormatSelection& selection) {
    EXPECT_EQ(selection.Table().Get("CODFORMATO").AsString(), "B20") << "opens on the book's model";
    selection.Table().Locate("CODFORMATO", db::Value("B10"));
    return selection.Seleziona().Closed;
  };
  ASSERT_TRUE(book.ChooseModel());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FOTOLIBRI").AsInteger(), 1);
  EXPECT_EQ(book.PhotoCount(), 20);
  EXPECT_EQ(book.RequiredPhotos(), 10);
  EXPECT_EQ(Scalar("SELECT NUMEROPAGINE FROM FOTOLIBRI").AsInteger(), 12);
  EXPECT_TRUE(book.HasCover());
  EXPECT_DOUBLE_EQ(Money("IMPORTOLIBRI"), 60.0);
  EXPECT_FALSE(book.Status().Ready);
  EXPECT_EQ(book.Status().Text, "");
  EXPECT_FALSE(book.CanAddPhoto());
}

TEST_F(OrderFixture, BookCopiesAndRemovalTouchOnlyThisOrder) {
  AddFavourites(2);
  Open();
  prompts.Selections = {{"B10"}, {"B10"}};
  ASSERT_TRUE(editor->Book().ChooseModel());
  ASSERT_TRUE(editor->Book().AddCurrentFavourite());
  Run("UPDATE ORDINI SET CHIUSO = 1");
  orders::PhotoBookEditor& book = Open().Book();
  EXPECT_FALSE(book.HasBook()) << "a new order has no book";
  ASSERT_TRUE(book.ChooseModel());
  SelectFavourite(2);
  ASSERT_TRUE(book.AddCurrentFavourite());

  EXPECT_FALSE(book.StepCopies(-1)) << "at least one copy";
  EXPECT_FALSE(editor->Session().FotoLibri().Editing());
  Run("UPDATE FOTOLIBRI SET NUMEROCOPIE = 999 WHERE CODORDINE = " + std::to_string(editor->OrderCode()));
  editor->Session().FotoLibri().Refresh();
  EXPECT_TRUE(book.StepCopies(1));
  EXPECT_FALSE(book.StepCopies(1));
  EXPECT_EQ(Count("TOTFOTOLIBRI"), 1000);

  prompts.Answers = {false, true};
  EXPECT_FALSE(book.RemoveBook()) << "No keeps it";
  EXPECT_TRUE(book.HasBook());
  ASSERT_TRUE(book.RemoveBook());
  EXPECT_EQ(prompts.Questions.back(), texts::kRemoveBookQuestion);
  EXPECT_FALSE(book.HasBook());
  EXPECT_EQ(book.PhotoCount(), 0);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FOTOLIBRI").AsInteger(), 1) << "the closed order's book stays";
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM FOTOL").AsInteger(), 1);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PREFERITE WHERE FOTOLIBROIN = 1").AsInteger(), 0);
  EXPECT_EQ(Count("TOTFOTOLIBRI"), 0);
  EXPECT_DOUBLE_EQ(Money("IMPORTOLIBRI"), 0.0);
}

} // namespace
} // namespace quorvi::test
