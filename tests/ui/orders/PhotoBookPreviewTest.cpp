// "Anteprima" of the photo-book page: the book page by page from the preview package on
// disk (no server in this test), turned by buttons and keys, put in order by dragging
// with the mouse and by keys, the new order in the database and on the page.
#include "ui/orders/PhotoBookPreview.h"
#include "core/orders/BookPreviews.h"
#include "core/orders/OrderTexts.h"
#include "core/orders/PriceList.h"
#include "ui/app/RowSetGrid.h"
#include "ui/orders/BookPageView.h"
#include "ui/orders/PhotoBookPage.h"

#include "../DemoPackages.h"
#include "../Screenshot.h"
#include "../WindowChecks.h"
#include "../WindowWatcher.h"
#include "core/orders/OrderFixture.h"
#include "ui/KeyboardInput.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>

namespace quorvi::test {
namespace {

using ui::TBookPageView;
using ui::TPhotoBookPreview;

// Eight checked favourites of service 00042 with previews of photos 1 to 6 only; the
// book model "Libro sette" takes 7 photos on 3 pages (3, 2 and 2 photos).
class BookPreview : public OrderFixture {
protected:
  void SetUp() override {
    OrderFixture::SetUp();
    ctx.ProofsFolder = dir / "qvprovini";
    std::filesystem::create_directories(ctx.ProofsFolder);
    MakePreviewPackage(ctx.ProofsFolder / "00042Preview.qrv", 6, "00042", 240);
    files::ServiceRecord communion;
    communion.Number = "00042";
    communion.Description = "Prima comunione 2026";
    communion.ThumbPackage = "00042Preview.qrv";
    communion.PhotoPackage = "00042Provini.qrv";
    ctx.Services = files::ServiceList{{"A", communion}};
    WritePriceList(ctx.PriceListPath(2), {{"B07", "Libro sette", 21.00, 3, 7}});
    AddFavourites(8);
  }

  // The book of photos 1 to 7 with photo 3 as cover, made through the editor.
  void MakeBook() {
    prompts.Selections = {{"B07"}};
    ASSERT_TRUE(editor->Book().ChooseModel());
    for (int photo = 1; photo <= 7; ++photo) {
      SelectFavourite(photo);
      ASSERT_TRUE(editor->Book().AddCurrentFavourite());
    }
    ASSERT_TRUE(editor->Session().FotoL().Locate("FOTO", db::Value(Photo(3))));
    ASSERT_TRUE(editor->Book().SetCover());
  }

  std::vector<std::string> StoredOrder() {
    std::vector<std::string> photos;
    db::Statement rows(module->Db(), "SELECT FOTO FROM FOTOL ORDER BY POSIZIONE IS NULL, POSIZIONE, FOTO");
    while (rows.Step())
      photos.push_back(rows.Column(0).AsString());
    return photos;
  }

  static QPushButton* Button(QWidget& window, const QString& caption) {
    for (QPushButton* button : window.findChildren<QPushButton*>())
      if (button->text() == caption)
        return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
  }
  static void Click(QWidget& window, const QString& caption) {
    QPushButton* button = Button(window, caption);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << caption.toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  static std::vector<QString> Captions(const TBookPageView& view) {
    std::vector<QString> captions;
    for (const TBookPageView::Photo& photo : view.Photos())
      captions.push_back(photo.Caption);
    return captions;
  }
  // Drags the page's photo `from` onto the place of photo `to` with real mouse events.
  // A picture of the window is taken on the way when `shot` names one.
  static void Drag(TBookPageView& view, int from, int to, const QString& shot = {}) {
    const QPoint start = view.CellRect(from).center(), end = view.CellRect(to).center();
    QTest::mousePress(&view, Qt::LeftButton, {}, start);
    for (int step = 1; step <= 4; ++step)
      QTest::mouseMove(&view, start + (end - start) * step / 4);
    if (!shot.isEmpty())
      SaveScreenshot(*view.window(), shot);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, end);
  }

  WindowWatcher watcher;
};

TEST_F(BookPreview, PagedByButtonsAndKeysAndReorderedByDraggingOffline) {
  Open();
  ui::TPhotoBookPage page(*editor);
  page.resize(980, 600);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  Activate(page);
  EXPECT_FALSE(page.PreviewButton()->isEnabled()) << "no book yet";
  MakeBook();
  page.Refresh();
  ASSERT_TRUE(page.PreviewButton()->isEnabled());
  SaveScreenshot(page, "photo-book-page");

  bool shown = false;
  WhenShown<TPhotoBookPreview>(watcher, [&](TPhotoBookPreview& preview) {
    shown = true;
    // A failed step must not leave the modal window waiting.
    struct Closer {
      QDialog& Window;
      ~Closer() {
        if (Window.isVisible())
          Window.reject();
      }
    } closer{preview};
    Activate(preview);
    TBookPageView& view = *preview.View();
    EXPECT_EQ(QApplication::focusWidget(), &view);
    EXPECT_EQ(preview.PageCount(), 4);
    EXPECT_EQ(preview.Heading()->text(), "Copertina");
    ASSERT_EQ(view.Photos().size(), 1u);
    EXPECT_EQ(view.Photos()[0].Caption, "00003");
    EXPECT_FALSE(view.Photos()[0].Picture.isNull()) << "the cover from the preview package";
    EXPECT_FALSE(Button(preview, "Precedente")->isEnabled());
    SaveScreenshot(preview, "photo-book-preview-cover");

    Click(preview, "Successiva");
    EXPECT_EQ(preview.Heading()->text(), "Pagina 1 di 3");
    EXPECT_EQ(Captions(view), (std::vector<QString>{"00001", "00002", "00003"}));
    for (const TBookPageView::Photo& photo : view.Photos())
      EXPECT_FALSE(photo.Picture.isNull()) << photo.Caption.toStdString();
    SaveScreenshot(preview, "photo-book-preview-page");
    Click(preview, "Ultima");
    EXPECT_EQ(preview.Heading()->text(), "Pagina 3 di 3");
    EXPECT_EQ(Captions(view), (std::vector<QString>{"00006", "00007"}));
    EXPECT_TRUE(view.Photos()[1].Picture.isNull()) << "photo 7 has no preview: an empty frame";
    EXPECT_FALSE(Button(preview, "Successiva")->isEnabled());
    Click(preview, "Precedente");
    EXPECT_EQ(preview.Heading()->text(), "Pagina 2 di 3");
    Click(preview, "Copertina");
    EXPECT_EQ(preview.Heading()->text(), "Copertina");

    // The keys, wherever the focus is: on the view and on a button.
    view.setFocus();
    const std::pair<int, const char*> keys[] = {{Qt::Key_End, "Pagina 3 di 3"},      {Qt::Key_Right, "Pagina 3 di 3"},
                                                {Qt::Key_Home, "Copertina"},         {Qt::Key_Left, "Copertina"},
                                                {Qt::Key_PageDown, "Pagina 1 di 3"}, {Qt::Key_Right, "Pagina 2 di 3"},
                                                {Qt::Key_PageUp, "Pagina 1 di 3"}};
    for (const auto& [key, heading] : keys) {
      Key(key);
      EXPECT_EQ(preview.Heading()->text(), heading) << key;
    }
    Button(preview, "Chiudi")->setFocus();
    Key(Qt::Key_Right);
    EXPECT_EQ(preview.Heading()->text(), "Pagina 2 di 3");
    Key(Qt::Key_Left);

    // Photo 1 dragged onto photo 3: 2 and 3 move up, stored at once.
    Drag(view, 0, 2, "photo-book-preview-drag");
    EXPECT_EQ(Captions(view), (std::vector<QString>{"00002", "00003", "00001"}));
    EXPECT_EQ(StoredOrder(), (std::vector<std::string>{"00002", "00003", "00001", "00004", "00005", "00006", "00007"}));
    // A click without a drag and a drop beside the photos change nothing.
    QTest::mouseClick(&view, Qt::LeftButton, {}, view.CellRect(1).center());
    QTest::mousePress(&view, Qt::LeftButton, {}, view.CellRect(1).center());
    QTest::mouseMove(&view, QPoint(4, 4));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(StoredOrder()[1], "00003");

    // By keys: the last photo of the page chosen and moved on, onto the next page.
    view.setFocus();
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    EXPECT_EQ(view.Selected(), 2);
    Key(Qt::Key_Right, Qt::ControlModifier);
    EXPECT_EQ(preview.Heading()->text(), "Pagina 2 di 3") << "the page where the photo went";
    EXPECT_EQ(Captions(view), (std::vector<QString>{"00001", "00005"}));
    EXPECT_EQ(view.Selected(), 3);
    EXPECT_EQ(StoredOrder(), (std::vector<std::string>{"00002", "00003", "00004", "00001", "00005", "00006", "00007"}));
    Key(Qt::Key_Escape);
    EXPECT_FALSE(preview.isVisible()) << "Escape closes it";
  });
  Click(page, "Anteprima");
  ASSERT_TRUE(shown);
  const std::vector<QString> expected = {"00002", "00003", "00004", "00001", "00005", "00006", "00007"};
  ASSERT_EQ(page.Photos()->model()->rowCount(), 7);
  for (int row = 0; row < 7; ++row)
    EXPECT_EQ(page.Photos()->model()->index(row, 0).data().toString(), expected[static_cast<size_t>(row)]) << row;
}

// What the studio sent is read with care: a package name that leaves the proofs folder,
// a file that is no package and a preview that does not inflate all show as no preview.
TEST_F(BookPreview, PreviewsComeOnlyFromSoundPackagesInTheProofsFolder) {
  {
    files::TDataFile package(ctx.ProofsFolder / "00042Preview.qrv");
    const std::string garbage = "not a zlib stream";
    package.Write("PROVINI", "0004200008", reinterpret_cast<const uint8_t*>(garbage.data()), garbage.size());
  }
  std::filesystem::create_directories(dir / "elsewhere");
  MakePreviewPackage(dir / "elsewhere" / "Fuori.qrv", 2, "00043", 120);
  std::ofstream(ctx.ProofsFolder / "00044Preview.qrv") << "not a package";
  files::ServiceRecord outside, damaged, missing;
  outside.Number = "00043";
  outside.ThumbPackage = "../elsewhere/Fuori.qrv";
  damaged.Number = "00044";
  damaged.ThumbPackage = "00044Preview.qrv";
  missing.Number = "00045";
  missing.ThumbPackage = "00045Preview.qrv";
  ctx.Services->push_back({"B", outside});
  ctx.Services->push_back({"C", damaged});
  ctx.Services->push_back({"D", missing});

  orders::BookPreviews previews(ctx);
  const std::optional<viewer::TRgbImage> first = previews.Read("0004200001", 200);
  ASSERT_TRUE(first);
  EXPECT_GE(std::max(first->Width(), first->Height()), 200) << "decoded large enough for the box";
  for (const char* key : {"0004200007", "0004200008", "0004300001", "0004400001", "0004500001", "0009900001", "00042"})
    EXPECT_FALSE(previews.Read(key, 200)) << key;
  EXPECT_FALSE(std::filesystem::exists(ctx.ProofsFolder / "00045Preview.qrv")) << "no empty package left behind";
  EXPECT_TRUE(previews.Read("0004200002", 200)) << "the package stays usable";
}

TEST_F(BookPreview, ClosedOrderShowsTheBookButKeepsItsOrder) {
  Open();
  MakeBook();
  Run("UPDATE ORDINI SET CHIUSO = 1");
  editor->Session().RefreshOrder();
  TPhotoBookPreview preview(editor->Session(), [this](int from, int to) { editor->Book().MovePhoto(from, to); });
  preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  preview.ShowPage(1);
  Drag(*preview.View(), 0, 1);
  EXPECT_EQ(prompts.Messages.back(), orders::texts::kOrderClosed);
  EXPECT_EQ(Captions(*preview.View()), (std::vector<QString>{"00001", "00002", "00003"}));
  EXPECT_EQ(StoredOrder()[0], "00001");
}

TEST_F(BookPreview, PreviewWindowOnEveryDesktop) {
  Open();
  MakeBook();
  std::unique_ptr<TPhotoBookPreview> preview;
  OnEveryDesktop(
      [&]() -> TPhotoBookPreview& {
        preview = std::make_unique<TPhotoBookPreview>(editor->Session(), [](int, int) {});
        preview->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(preview.get()));
        preview->ShowPage(1);
        return *preview;
      },
      [&](TPhotoBookPreview& shown, const char* view) {
        // The 200 % run keeps a picture of its own.
        if (qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2")) {
          ExpectUsableByEveryone(shown, view);
          if (std::string(view) == "light")
            SaveScreenshot(shown, "photo-book-preview-200");
        } else {
          ExpectUsableByEveryone(shown, view, "photo-book-preview");
        }
        shown.ShowPage(0);
        ExpectUsableByEveryone(shown, view);
        preview.reset();
      });
}

// Tab goes round the page view and every enabled button.
TEST_F(BookPreview, EveryControlIsReachedByTab) {
  Open();
  MakeBook();
  TPhotoBookPreview preview(editor->Session(), [](int, int) {});
  preview.show();
  Activate(preview);
  preview.ShowPage(2);
  std::set<QWidget*> reached;
  for (int i = 0; i < 8; ++i) {
    Key(Qt::Key_Tab);
    reached.insert(QApplication::focusWidget());
  }
  EXPECT_TRUE(reached.contains(preview.View()));
  for (QPushButton* button : preview.findChildren<QPushButton*>())
    EXPECT_TRUE(reached.contains(button)) << button->text().toStdString();
}

} // namespace
} // namespace quorvi::test
