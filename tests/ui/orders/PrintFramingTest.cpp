// The frame a print of a sized format cuts, on the prints page of the order window over
// the demo studio's lists: dragged with the mouse, moved by keys, "Adatta" and "Riempi"
// clicked, the choice kept in the database and shown again when the order reopens.
#include "../DemoPackages.h"
#include "../Screenshot.h"
#include "../WindowChecks.h"
#include "../WindowWatcher.h"
#include "DemoListsFixture.h"
#include "ui/app/RowSetGrid.h"
#include "ui/orders/FrameEditor.h"
#include "ui/orders/OrderWindow.h"
#include "ui/orders/PrintsPage.h"
#include "ui/orders/SelectFotoLibro.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

namespace quorvi::ui {
namespace {

constexpr int kWidth = 1280, kHeight = 760;

bool Scaled200() {
  return qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2");
}

// Four favourites of service 00042 with their full images: 480 x 360, the fourth
// portrait.
class PrintFraming : public test::DemoListsFixture {
protected:
  void SetUp() override {
    DemoListsFixture::SetUp();
    ctx.ProofsFolder = dir / "qvprovini";
    std::filesystem::create_directories(ctx.ProofsFolder);
    test::MakeProofPackage(ctx.ProofsFolder / "00042Provini.qrv", 4, {1, 2, 3}, 480, 360);
    AddFavourites(4);
    watcher.AnswerMessages({});
    // The first print format of the list, "Stampa 10x15" (100 x 150 mm).
    watcher.On<TForm_SelectFotoLibro>([](TForm_SelectFotoLibro& selection) {
      QTimer::singleShot(0, &selection, [&selection] {
        selection.List()->setCurrentCell(0, 0);
        selection.SelezionaButton()->click();
      });
    });
  }

  TForm_Ordini& ShowOrder(int64_t code = -1) {
    window = std::make_unique<TForm_Ordini>(*module, ctx);
    window->OpenOrder(code, kWidth, kHeight);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return *window;
  }
  // A new order with a print of photo 1, on the prints page.
  TForm_Ordini& ShowOrderWithAPrint() {
    TForm_Ordini& shown = ShowOrder();
    shown.ShowPage(orders::kPagePrints);
    QTest::mouseClick(Button(*Prints(), "Aggiungi foto"), Qt::LeftButton);
    QTest::mouseClick(Button(*Prints(), "Salva"), Qt::LeftButton);
    shown.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
    return shown;
  }
  TPrintsPage* Prints() const { return static_cast<TPrintsPage*>(window->Page(orders::kPagePrints)); }
  static QPushButton* Button(QWidget& page, const QString& caption) {
    for (QPushButton* button : page.findChildren<QPushButton*>())
      if (button->text() == caption)
        return button;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
  }
  static QRadioButton* Choice(QWidget& page, const QString& caption) {
    for (QRadioButton* button : page.findChildren<QRadioButton*>())
      if (button->text() == caption)
        return button;
    ADD_FAILURE() << "no choice " << caption.toStdString();
    return nullptr;
  }
  double Stored(const char* column) { return Scalar(std::string("SELECT ") + column + " FROM STAMPE").AsFloat(); }
  // Drags the frame by dy pixels in steps, as a hand does.
  static void Drag(TFrameEditor& editor, int dy) {
    const QPoint from = editor.CropOnScreen().center().toPoint();
    QTest::mousePress(&editor, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) {
      QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(0, dy * step / 4)),
                       editor.mapToGlobal(QPointF(from + QPoint(0, dy * step / 4))), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
      QApplication::sendEvent(&editor, &move);
    }
    QTest::mouseRelease(&editor, Qt::LeftButton, {}, from + QPoint(0, dy));
  }

  test::WindowWatcher watcher;
  std::unique_ptr<TForm_Ordini> window;
};

TEST_F(PrintFraming, TheFrameIsDraggedChosenAndKeptWhenTheOrderReopens) {
  TForm_Ordini& shown = ShowOrderWithAPrint();
  ASSERT_EQ(Scalar("SELECT CODFORMATO FROM STAMPE").AsString(), "S1015");
  TFrameEditor* editor = Prints()->FrameEditor();
  ASSERT_TRUE(editor->isVisible()) << "a format with a size shows its frame";
  EXPECT_TRUE(Choice(*Prints(), "Riempi")->isChecked()) << "the centred crop by default";
  EXPECT_DOUBLE_EQ(Stored("POSRITAGLIO"), 0.5);
  // A landscape 10x15 on a 4:3 photo: the full width, cut above and below.
  const QRectF crop = editor->CropOnScreen();
  EXPECT_GT(crop.width(), crop.height() * 1.45);

  Drag(*editor, -200); // past the top
  EXPECT_DOUBLE_EQ(Stored("POSRITAGLIO"), 0.0);
  EXPECT_LT(editor->CropOnScreen().top(), crop.top());
  test::SaveScreenshot(*Prints(), "prints-frame-dragged-up");
  Drag(*editor, 6);
  const double dragged = Stored("POSRITAGLIO");
  EXPECT_GT(dragged, 0.0);
  EXPECT_LT(dragged, 1.0);
  EXPECT_EQ(Stored("RITAGLIO"), 0.0);

  QTest::mouseClick(Choice(*Prints(), "Adatta"), Qt::LeftButton);
  EXPECT_EQ(Stored("RITAGLIO"), 1.0);
  EXPECT_DOUBLE_EQ(Stored("POSRITAGLIO"), dragged) << "the crop is remembered for Riempi";
  EXPECT_GT(editor->CropOnScreen().width(), crop.width()) << "the paper around the whole photo";
  test::SaveScreenshot(*Prints(), "prints-frame-fit");
  Drag(*editor, 30);
  EXPECT_DOUBLE_EQ(Stored("POSRITAGLIO"), dragged) << "the whole photo does not move";
  QTest::mouseClick(Choice(*Prints(), "Riempi"), Qt::LeftButton);
  EXPECT_EQ(Stored("RITAGLIO"), 0.0);
  EXPECT_DOUBLE_EQ(Stored("POSRITAGLIO"), dragged);

  // By keys: End to the bottom, an arrow back up a step.
  editor->setFocus();
  QTest::keyClick(editor, Qt::Key_End);
  EXPECT_DOUBLE_EQ(Stored("POSRITAGLIO"), 1.0);
  QTest::keyClick(editor, Qt::Key_Up);
  EXPECT_NEAR(Stored("POSRITAGLIO"), 0.95, 1e-9);
  QTest::mouseClick(Choice(*Prints(), "Adatta"), Qt::LeftButton);

  const int64_t code = shown.Editor().OrderCode();
  window.reset();
  ShowOrder(code);
  window->ShowPage(orders::kPagePrints);
  EXPECT_TRUE(Choice(*Prints(), "Adatta")->isChecked());
  EXPECT_FALSE(Choice(*Prints(), "Riempi")->isChecked());
  EXPECT_NEAR(Prints()->FrameEditor()->Position(), 0.95, 1e-9);
  EXPECT_EQ(Prints()->FrameEditor()->Mode(), orders::FrameMode::Fit);
}

// A print of a photo whose full image was never fetched, and a format without a size,
// show no frame.
TEST_F(PrintFraming, NoFrameWithoutAStoredProofOrASize) {
  ShowOrder();
  window->ShowPage(orders::kPagePrints);
  auto& favourites = window->Editor().Session().Foto();
  for (const char* key : {"0004200004", "0004200001"}) {
    ASSERT_TRUE(favourites.Locate("CHIAVE", db::Value(key)));
    QTest::mouseClick(Button(*Prints(), "Aggiungi foto"), Qt::LeftButton);
    QTest::mouseClick(Button(*Prints(), "Salva"), Qt::LeftButton);
    // Photo 4's full image was never fetched.
    EXPECT_EQ(Prints()->FrameEditor()->isVisible(), key == std::string("0004200001")) << key;
  }

  // A list as older studios publish it: no sizes.
  test::WritePriceList(ctx.PriceListPath(0), {{"S1015", "Stampa 10x15", 1.5}});
  window.reset();
  ShowOrder(Scalar("SELECT CODICE FROM ORDINI").AsInteger());
  window->ShowPage(orders::kPagePrints);
  ASSERT_EQ(window->Editor().Session().Stampe().Get("CHIAVE").AsString(), "0004200001");
  EXPECT_FALSE(Prints()->FrameEditor()->isVisible());
}

TEST_F(PrintFraming, PrintsPageWithTheFrameOnEveryDesktop) {
  test::OnEveryDesktop(
      [this]() -> TForm_Ordini& {
        TForm_Ordini& shown = ShowOrderWithAPrint();
        EXPECT_TRUE(Prints()->FrameEditor()->isVisible());
        return shown;
      },
      [this](TForm_Ordini& shown, const char* view) {
        const std::string name = view + std::string(Scaled200() ? ", 200 %" : "");
        if (name == "light")
          test::SaveScreenshot(shown, "prints-frame");
        if (name == "dark")
          test::SaveScreenshot(shown, "prints-frame-dark");
        if (name == "light, font 1.5x")
          test::SaveScreenshot(shown, "prints-frame-font150");
        if (name == "light, 200 %")
          test::SaveScreenshot(shown, "prints-frame-200");
        test::ExpectUsableByEveryone(shown, name.c_str());
        // Tab reaches the frame, and the chosen one of its two choices.
        std::set<QWidget*> reached;
        Prints()->Grid()->setFocus();
        for (int i = 0; i < 40; ++i) {
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
          reached.insert(QApplication::focusWidget());
        }
        EXPECT_TRUE(reached.contains(Prints()->FrameEditor())) << name;
        EXPECT_TRUE(reached.contains(Choice(*Prints(), "Riempi"))) << name;
        window.reset();
        // Each desktop starts from an empty order.
        db::Execute(module->Db(), "DELETE FROM ORDINI");
        module->CommitRetaining();
      });
}

} // namespace
} // namespace quorvi::ui
