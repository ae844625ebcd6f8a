// Photo lists, videos and accessories through the editor.
#include "core/orders/OrderTexts.h"

#include "OrderFixture.h"

namespace quorvi::test {
namespace {

// The option's count is a minimum, not a limit: with 3 asked, the status counts down from 3
// missing to 1, and a fourth photo is still accepted.
TEST_F(OrderFixture, PhotoListCountsAgainstTheServiceOption) {
  AddFavourites(4);
  ctx.PhotoLists = true;
  ctx.PhotoListCount = 3;
  orders::PhotoListEditor& lists = Open().Lists();
  EXPECT_EQ(lists.Status().Text, "Mancano 3 foto");
  for (int photo = 1; photo <= 2; ++photo) {
    SelectFavourite(photo);
    ASSERT_TRUE(lists.AddCurrentFavourite());
  }
  EXPECT_EQ(lists.Status().Text, "Mancano 1 foto");
  EXPECT_EQ(lists.Footer(), "2 di 3");
  // Photo 2 is still the current favourite after the loop, so this is a repeated add and must be
  // refused with a message.
  EXPECT_FALSE(lists.AddCurrentFavourite());
  EXPECT_EQ(prompts.Messages,
            std::vector<std::string>{"La foto 00002 del servizio 00042 è già stata inserita nella lista!"});
  for (int photo = 3; photo <= 4; ++photo) {
    SelectFavourite(photo);
    ASSERT_TRUE(lists.AddCurrentFavourite()) << "no upper limit";
  }
  EXPECT_EQ(Count("TOTLISTA"), 4);
  EXPECT_TRUE(lists.Status().Ready);
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PREFERITE WHERE LISTAIN = 1").AsInteger(), 4);
  // Remove() acts on the current row of the list, so the row of photo 2 is made current first.
  ASSERT_TRUE(editor->Session().ListaFoto().Locate("FOTO", db::Value(Photo(2))));
  ASSERT_TRUE(lists.Remove());
  EXPECT_EQ(Scalar("SELECT LISTAIN FROM PREFERITE WHERE FOTO = '00002'").AsInteger(), 0);
  EXPECT_EQ(editor->Session().ListaFoto().Get("FOTO").AsString(), Photo(3)) << "the next photo is selected";
  EXPECT_EQ(Count("TOTLISTA"), 3);
  // Listed photos are counted but cost nothing.
  EXPECT_DOUBLE_EQ(Money("IMPORTOTOTALE"), 0.0);

  ctx.PhotoListCount = 0;
  // With the first order marked closed, Open() gives one whose list is empty.
  Run("UPDATE ORDINI SET CHIUSO = 1");
  EXPECT_EQ(Open().Lists().Status().Text, "Pronto") << "nothing asked, nothing listed";
}

// Only services that have a video reach the table, so two of the three are offered. They are given
// out of order, 00050 before 00007, to make the sorting visible.
TEST_F(OrderFixture, VideosOncePerServiceWithCopiesAndNote) {
  files::ServiceRecord first, second, none;
  first.Number = "00050";
  first.Description = "Comunione";
  first.Videos = 1;
  first.VideoPrice = 20.0;
  second = first;
  second.Number = "00007";
  second.VideoPrice = 15.0;
  none.Number = "00001";
  ctx.Services = files::ServiceList{{"A", first}, {"B", none}, {"C", second}};
  orders::VideoEditor& videos = Open().Videos();
  ASSERT_EQ(videos.Table().RecordCount(), 2);
  EXPECT_EQ(videos.Table().Get("SERVIZIO").AsString(), "00007") << "sorted by service";
  ASSERT_TRUE(videos.AddHighlighted());
  EXPECT_FALSE(videos.AddHighlighted());
  EXPECT_EQ(prompts.Messages,
            std::vector<std::string>{"Il Video del servizio: 00007, è già stato inserito nell'ordine"});
  videos.Table().Next();
  ASSERT_TRUE(videos.AddHighlighted());
  // The order keeps the price it was given when the video was added: 20.00 + 15.00 = 35.00,
  // whatever the service says afterwards.
  ctx.Services->front().second.VideoPrice = 99.0;
  EXPECT_EQ(Count("TOTVIDEO"), 2);
  EXPECT_DOUBLE_EQ(Money("IMPORTOVIDEO"), 35.0);

  db::DataSet& rows = editor->Session().Video();
  ASSERT_TRUE(rows.Locate("SERVIZIO", db::Value("00050")));
  // One copy is the least a row can have. The refused step must not leave the row in edit mode
  // either.
  EXPECT_FALSE(videos.StepCopies(-1));
  EXPECT_FALSE(rows.Editing());
  EXPECT_TRUE(videos.StepCopies(1));
  EXPECT_EQ(rows.Get("SERVIZIO").AsString(), "00050") << "stays on the row";
  EXPECT_EQ(Count("TOTVIDEO"), 3);
  // Two copies at 20.00 and one at 15.00.
  EXPECT_DOUBLE_EQ(Money("IMPORTOVIDEO"), 55.0);
  // 1000 copies is the upper limit. It is written straight to the database, so the rows are
  // refreshed and the right one is found again before the step is tried.
  Run("UPDATE VIDEO SET NUMEROCOPIE = 1000 WHERE SERVIZIO = '00050'");
  rows.Refresh();
  ASSERT_TRUE(rows.Locate("SERVIZIO", db::Value("00050")));
  EXPECT_FALSE(videos.StepCopies(1));

  // SetNote() only changes the row being edited: CancelNote() drops the text and the column stays
  // NULL, while SaveNote() stores it.
  ASSERT_TRUE(videos.SetNote(std::string(140, 'x')));
  videos.CancelNote();
  EXPECT_TRUE(Scalar("SELECT NOTE FROM VIDEO WHERE SERVIZIO = '00050'").IsNull());
  // 7 + 140 = 147 characters, of which 128 are stored.
  ASSERT_TRUE(videos.SetNote("Giulia " + std::string(140, 'x')));
  ASSERT_TRUE(videos.SaveNote());
  EXPECT_EQ(Scalar("SELECT LENGTH(NOTE) FROM VIDEO WHERE SERVIZIO = '00050'").AsInteger(), 128);

  // Removes the current row, 00050 with its 1000 copies, which leaves one copy of 00007 at 15.00.
  ASSERT_TRUE(videos.Remove());
  EXPECT_EQ(Count("TOTVIDEO"), 1);
  EXPECT_DOUBLE_EQ(Money("IMPORTOVIDEO"), 15.0);
}

TEST_F(OrderFixture, AddingAVideoFromAnEmptyTableDoesNothing) {
  Open();
  Run("UPDATE ORDINI SET CHIUSO = 1");
  // Reopens the closed order by its code, so that both reasons to refuse an add, the empty table
  // and the closed order, are present at once.
  orders::VideoEditor& videos = Open(editor->OrderCode()).Videos();
  EXPECT_FALSE(videos.AddHighlighted());
  EXPECT_TRUE(prompts.Messages.empty()) << "not even the closed-order message";
}

// Unlike a video, the same accessory can be added again and gets a second row. The copy limits are
// those of the videos: no fewer than 1, no more than 1000.
TEST_F(OrderFixture, AccessoriesByCodeTwiceAndWithinLimits) {
  orders::AccessoryEditor& accessories = Open().Accessories();
  ASSERT_EQ(accessories.Table().RecordCount(), 3);
  EXPECT_EQ(accessories.Table().Get("CODFORMATO").AsString(), "A01") << "sorted by code";
  ASSERT_TRUE(accessories.AddHighlighted());
  ASSERT_TRUE(accessories.AddHighlighted());
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ACCESSORI WHERE CODACCESSORIO = 'A01'").AsInteger(), 2);
  EXPECT_EQ(Scalar("SELECT DESCRIZIONE FROM ACCESSORI").AsString(), "Penna");
  EXPECT_FALSE(accessories.StepCopies(-1));
  EXPECT_TRUE(accessories.StepCopies(1));
  EXPECT_EQ(Count("TOTACCESSORI"), 3);
  // Two rows of one copy, then one step up: 3 copies at 1.00.
  EXPECT_DOUBLE_EQ(Money("IMPORTOACCESSORI"), 3.0);
  Run("UPDATE ACCESSORI SET NUMEROCOPIE = 1000");
  editor->Session().Accessori().Refresh();
  EXPECT_FALSE(accessories.StepCopies(1));
  EXPECT_EQ(editor->Session().Accessori().Get("NUMEROCOPIE").AsInteger(), 1000);
  ASSERT_TRUE(accessories.Remove());
  ASSERT_TRUE(accessories.Remove());
  // With both rows gone there is nothing to remove, and the call says so by returning false.
  EXPECT_FALSE(accessories.Remove());
  EXPECT_EQ(Count("TOTACCESSORI"), 0);
}

} // namespace
} // namespace quorvi::test
