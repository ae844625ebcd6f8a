/*
 * Exercises the message box from its plain functions up to the blocking call. Notice and Question
 * build the options, and most tests pass them to Setup, show the box and then send real keys or
 * clicks. The answer is read from result(), and visibility tells whether the box has closed. Setup
 * comes before show, and input is sent only after the window is exposed. The last but one test
 * goes through MsgBox itself, which returns only when the box is answered.
 */
#include "ui/app/MsgBox.h"
#include "ui/app/MsgBoxPanel.h"
#include "ui/app/TitleStrip.h"

#include "Screenshot.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quorvi::ui;

namespace {

// The base for every box here: 300 by 120 with OK as the default. Tests change single fields
// before Setup.
TMsgBoxOptions Notice(const QString& text) {
  TMsgBoxOptions o;
  o.Caption = "Quorvi";
  o.Text = text;
  o.Icon = MsgIcon::Information;
  o.DefaultResult = mrOk;
  o.Height = 120;
  o.Width = 300;
  return o;
}

// Starts from Notice and swaps the OK button for Si and No. A defaultResult of 0 leaves the box
// without a default button.
TMsgBoxOptions Question(const QString& text, int defaultResult) {
  TMsgBoxOptions o = Notice(text);
  o.Icon = MsgIcon::Question;
  o.DefaultResult = defaultResult;
  o.ShowOk = false;
  o.ShowNo = true;
  o.ShowSi = true;
  return o;
}

} // namespace

TEST(MsgBox, ButtonsMapTagsToResults) {
  EXPECT_EQ(MsgBoxResultOfTag(1), 6);
  EXPECT_EQ(MsgBoxResultOfTag(2), 10);
  EXPECT_EQ(MsgBoxResultOfTag(3), 7);
  EXPECT_EQ(MsgBoxResultOfTag(4), 2);
  EXPECT_EQ(MsgBoxResultOfTag(5), 1);
  // Neither 0 nor 3 is among the results listed above, so no button matches and the index is -1.
  EXPECT_EQ(MsgBoxDefaultIndex(0), -1);
  EXPECT_EQ(MsgBoxDefaultIndex(3), -1);
}

TEST(MsgBox, LongTextGrowsTheBoxShortTextNeverShrinksIt) {
  TForm_MsgBox shortBox;
  shortBox.Setup(Notice("Ordine salvato."));
  EXPECT_EQ(shortBox.height(), 120);
  EXPECT_EQ(shortBox.width(), 300);

  QString text;
  for (int i = 0; i < 40; ++i)
    text += "Il provino richiesto non è ancora stato scaricato dal server dello studio. ";
  TForm_MsgBox longBox;
  longBox.Setup(Notice(text));
  TMsgBoxPanel probe;
  // Measured in the box's width less the inset, because the wrapping, and with it the height,
  // depends on the width.
  const int measured = probe.MeasureText(text, 300 - kMsgBoxTextInset);
  EXPECT_GT(measured, 200);
  EXPECT_EQ(longBox.height(), measured + kMsgBoxChrome);

  // The text is drawn in exactly the width it was measured in.
  longBox.show();
  auto* panel = longBox.findChild<TMsgBoxPanel*>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->width() - TMsgBoxPanel::kTextLeft - TMsgBoxPanel::kTextRight, 300 - kMsgBoxTextInset);
  EXPECT_GE(panel->height() - TMsgBoxPanel::kTextTop - TMsgBoxPanel::kTextBottom, measured);
}

TEST(MsgBox, EmptyTextMeasuresAsOneLine) {
  TMsgBoxPanel panel;
  EXPECT_EQ(panel.MeasureText("", 200), panel.MeasureText("A", 200));
  // The requested height of 10 is too small even for one line, so the text decides: its height
  // plus 87.
  EXPECT_EQ(MsgBoxHeight(10, panel.MeasureText("", 200)), panel.MeasureText("A", 200) + 87);
}

TEST(MsgBox, EnterPressesTheDefaultButton) {
  struct Case {
    TMsgBoxOptions Options;
    int Expected;
  } cases[] = {{Notice("Fatto."), mrOk}, {Question("Vuoi continuare?", mrYes), mrYes}, {Question("Esco?", mrNo), mrNo}};
  for (const Case& c : cases) {
    TForm_MsgBox box;
    box.Setup(c.Options);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // Sent to the box and not to a button, so the box itself has to lead Return to its default
    // button.
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.result(), c.Expected) << c.Options.Text.toStdString();
    EXPECT_FALSE(box.isVisible());
  }
}

TEST(MsgBox, WithoutDefaultEnterDoesNothingAndEveryButtonIsPlain) {
  TForm_MsgBox box;
  box.Setup(Question("Vuoi continuare?", 0));
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  for (int i = 0; i < 5; ++i)
    EXPECT_FALSE(box.Button(i)->font().bold());
  // Goes to the focused button if there is one, the harder case: Return must not press a button
  // merely because it has the focus. The box is the fallback when nothing has the focus.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, Qt::Key_Return);
  EXPECT_TRUE(box.isVisible());
  // A result of 0 means that no answer has been given yet.
  EXPECT_EQ(box.result(), 0);
  QTest::mouseClick(box.Button(2), Qt::LeftButton); // No
  EXPECT_EQ(box.result(), mrNo);
}

// The first case shows Annulla, No and Si with Si as the default, and Escape still gives mrCancel.
// Without Annulla it gives mrNo, and OK answers only when it stands alone.
TEST(MsgBox, EscapeAnswersAnnullaElseNoElseALoneOk) {
  const struct {
    bool Annulla, Ok, No, Si;
    int Expected;
  } cases[] = {
      {true, false, true, true, mrCancel}, {false, false, true, true, mrNo}, {false, true, false, false, mrOk}};
  for (const auto& c : cases) {
    TForm_MsgBox box;
    TMsgBoxOptions o = Question("Vuoi davvero eliminare?", mrYes);
    o.ShowAnnulla = c.Annulla;
    o.ShowOk = c.Ok;
    o.ShowNo = c.No;
    o.ShowSi = c.Si;
    box.Setup(o);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, Qt::Key_Escape);
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(box.result(), c.Expected);
  }
}

TEST(MsgBox, DefaultButtonIsBoldAndShownButtonsFollowTheFlags) {
  TForm_MsgBox box;
  TMsgBoxOptions o = Question("Vuoi davvero eliminare l'identità?", mrNo);
  o.ShowAnnulla = true;
  o.ShowSiTutti = true;
  box.Setup(o);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  EXPECT_EQ(box.DefaultButton(), box.Button(2));
  EXPECT_TRUE(box.Button(2)->font().bold());
  EXPECT_TRUE(box.Button(2)->hasFocus());
  // In button order: 1 is "Sì a tutti", 2 is No, and 3 is the OK that Question switches off.
  const bool shown[] = {true, true, true, false, true};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(box.Button(i)->isVisible(), shown[i]) << i;
  EXPECT_EQ(box.Button(1)->text(), "Sì a &tutti");
  // The ampersand in the caption makes T the Alt shortcut, so changing the caption can change the
  // key.
  EXPECT_EQ(box.Button(1)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_T));
  QTest::mouseClick(box.Button(1), Qt::LeftButton);
  EXPECT_EQ(box.result(), mrYesToAll);
}

TEST(MsgBox, AResultBoxIgnoresTheRestOfADoubleClick) {
  TForm_MsgBox box;
  TMsgBoxOptions o = Notice("Ordine confermato!");
  o.IgnoreInputMs = kResultBoxGuardMs;
  box.Setup(o);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  QPushButton* ok = box.DefaultButton();
  // This click and the Return after it fall inside the guard time and must both be dropped,
  // whichever way the input comes.
  QTest::mouseClick(ok, Qt::LeftButton);
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_TRUE(box.isVisible()) << "dismissed before it could be read";
  // The extra 50 ms keep the next click clear of the end of the guard time.
  QTest::qWait(kResultBoxGuardMs + 50);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(box.result(), mrOk);
}

TEST(MsgBox, TitleStripDragsTheBox) {
  TForm_MsgBox box;
  box.Setup(Notice("Trascinami."));
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  const QPoint before = box.pos();
  TTitleStrip* strip = box.TitleStrip();
  QTest::mousePress(strip, Qt::LeftButton, {}, QPoint(20, 10));
  QTest::mouseMove(strip, QPoint(60, 40));
  // If the box has followed the move, the strip's own point (60, 40) now lies further along the
  // screen. The expected shift of (40, 30) therefore also requires that the release adds no
  // movement.
  QTest::mouseRelease(strip, Qt::LeftButton, {}, QPoint(60, 40));
  EXPECT_EQ(box.pos(), before + QPoint(40, 30));
}

TEST(MsgBox, ModalCallReturnsTheButtonsResult) {
  // Queued before the call because MsgBox blocks: the timer fires inside the event loop that the
  // box runs, when it is already the active modal widget.
  QTimer::singleShot(0, [] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_EQ(MsgBox({.Caption = "Quorvi",
                    .Text = "Vuoi aggiungere la foto alle preferite?",
                    .Icon = MsgIcon::Question,
                    .DefaultResult = 6,
                    .ShowOk = false,
                    .ShowNo = true,
                    .ShowSi = true}),
            mrYes);
}

// Checks only that the box appears and its picture can be saved; the look is left to the eye.
TEST(MsgBox, Screenshot) {
  TForm_MsgBox box;
  TMsgBoxOptions o = Question("A T T E N Z I O N E!\nL'ordine verrà chiuso e inviato allo studio. Le foto non potranno "
                              "più essere modificate.\n\nVuoi confermare l'ordine?",
                              mrYes);
  o.Icon = MsgIcon::Attention;
  o.Width = 360;
  box.Setup(o);
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  quorvi::test::SaveScreenshot(box, "msgbox");
}
