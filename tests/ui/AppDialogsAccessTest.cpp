// The program's shared dialogs, the message box, "Inserisci note" and "Trova", on every
// desktop and with the keyboard alone.
#include "ui/app/InputString.h"
#include "ui/app/MsgBox.h"
#include "ui/app/MsgBoxPanel.h"
#include "ui/app/SearchProvino.h"

#include "Screenshot.h"
#include "WindowChecks.h"
#include "ui/KeyboardInput.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace quorvi;
using namespace quorvi::ui;

namespace {

using quorvi::test::Key;

// Takes the window over and hands it back after waiting for it to become active, since
// QApplication::focusWidget() names a widget only while one of the program's windows is active. A
// timeout is recorded as a failure, but the window is still returned and the test goes on.
template <class T> std::unique_ptr<T> Shown(std::unique_ptr<T> window) {
  window->show();
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  return window;
}

// A long question with three buttons and No as its default, so that a result of mrYes or mrCancel
// can't be mistaken for the default answer.
TMsgBoxOptions Deletion() {
  return {.Caption = "Quorvi",
          .Text = "Si è scelto di eliminare l'identità: \n\n  Scuola Primaria G. Verdi\n\nSaranno eliminati tutti gli "
                  "eventuali ordini e provini associati a questa identità!\n\nSi vuole comunque procedere?",
          .Icon = MsgIcon::Identity,
          .DefaultResult = mrNo,
          .Width = 550,
          .ShowAnnulla = true,
          .ShowOk = false,
          .ShowNo = true,
          .ShowSi = true};
}

// Setup comes before the box is shown, so the focus and layout checks meet it with its text,
// buttons and default in place.
std::unique_ptr<TForm_MsgBox> Box(const TMsgBoxOptions& options) {
  auto box = std::make_unique<TForm_MsgBox>();
  box->Setup(options);
  return Shown(std::move(box));
}

TEST(AppDialogsAccess, MessageBoxOnEveryDesktop) {
  test::OnEveryDesktop([] { return Box(Deletion()); },
                       [](const std::unique_ptr<TForm_MsgBox>& box, const char* view) {
                         test::ExpectUsableByEveryone(*box, view, "MsgBox");
                       });
  // The opposite case to the long question: one short line in a box 250 wide, with the button
  // flags left at their defaults.
  test::OnEveryDesktop(
      [] { return Box({.Caption = "Quorvi", .Text = "Ordine inviato.", .DefaultResult = mrOk, .Width = 250}); },
      [](const std::unique_ptr<TForm_MsgBox>& box, const char* view) {
        test::ExpectUsableByEveryone(*box, view, "MsgBox-ok");
      });
}

TEST(AppDialogsAccess, NoteAndSearchDialogsOnEveryDesktop) {
  test::OnEveryDesktop(
      [] {
        auto dialog = Shown(std::make_unique<TForm_InputString>());
        // With a note filled in, the check covers the field as it looks in use and not only when
        // empty.
        dialog->Edit()->setText("Consegnare in segreteria");
        return dialog;
      },
      [](const std::unique_ptr<TForm_InputString>& dialog, const char* view) {
        test::ExpectUsableByEveryone(*dialog, view, "InputString");
      });
  test::OnEveryDesktop([] { return Shown(std::make_unique<TForm_SearchProvino>()); },
                       [](const std::unique_ptr<TForm_SearchProvino>& dialog, const char* view) {
                         test::ExpectUsableByEveryone(*dialog, view, "SearchProvino");
                       });
}

TEST(AppDialogsAccess, AScreenReaderReadsTheMessageAndTheBoxsTitle) {
  // Kept beside the box because its text is the expected value twice, as the dialog's description
  // and as the panel's name.
  const TMsgBoxOptions options = Deletion();
  auto box = Box(options);
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(box.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Dialog);
  EXPECT_EQ(window->text(QAccessible::Name), "Quorvi");
  EXPECT_EQ(window->text(QAccessible::Description), options.Text);
  // The message has to be found on the panel as well, as static text, so that a reader moving
  // through the dialog's contents meets it and not only one announcing the window.
  QAccessibleInterface* message = QAccessible::queryAccessibleInterface(box->Panel());
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->role(), QAccessible::StaticText);
  EXPECT_EQ(message->text(QAccessible::Name), options.Text);
}

TEST(AppDialogsAccess, TheMessageBoxStartsOnItsDefaultTabsThroughItsButtonsAndTakesTheirLetters) {
  auto box = Box(Deletion());
  // Sì, No, Annulla are shown; No is the default.
  ASSERT_EQ(QApplication::focusWidget(), box->Button(2));
  // The indices of the shown buttons are not consecutive: Sì is 0, No is 2 and Annulla is 4. Two
  // Tabs therefore go from 2 to 4 and round to 0, and Space there must give mrYes although the
  // default is mrNo.
  Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), box->Button(4));
  Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), box->Button(0));
  // Space presses the button the keyboard is on, whatever the default.
  Key(Qt::Key_Space);
  EXPECT_FALSE(box->isVisible());
  EXPECT_EQ(box->result(), mrYes);

  const struct {
    Qt::Key Letter;
    int Expected;
  } letters[] = {{Qt::Key_S, mrYes}, {Qt::Key_N, mrNo}, {Qt::Key_A, mrCancel}};
  for (const auto& c : letters) {
    // A letter closes the box, so each round needs a new one.
    auto again = Box(Deletion());
    std::cerr << "active " << (QApplication::activeWindow() == again.get()) << " focus "
              << QApplication::focusWidget()->objectName().toStdString() << " sc "
              << again->Button(0)->shortcut().toString().toStdString() << "\n";
    Key(c.Letter, Qt::AltModifier);
    // A letter presses its button as a click would, drawn down for a moment.
    for (int i = 0; i < 100 && again->isVisible(); ++i)
      QTest::qWait(10);
    // The wait gives up after 100 rounds of 10 ms, about a second, so a box that stays open fails
    // here instead of hanging the test.
    EXPECT_FALSE(again->isVisible());
    EXPECT_EQ(again->result(), c.Expected);
  }
}

TEST(AppDialogsAccess, SearchStartsInTheNumberAndEscapeOrShiftTabLeaveIt) {
  auto dialog = Shown(std::make_unique<TForm_SearchProvino>());
  ASSERT_EQ(QApplication::focusWidget(), dialog->Edit());
  // The digits are typed without a click or a focus call, so 42 arrives only if the field has the
  // keyboard from the start.
  Key(Qt::Key_4);
  Key(Qt::Key_2);
  EXPECT_EQ(dialog->Edit()->text(), "42");
  Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog->TrovaButton());
  // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(QApplication::focusWidget(), dialog->Edit());
  // Backwards from the number the focus goes round to Annulla, and the Tab that follows returns
  // from there, so the ring is checked at its seam in both directions.
  Key(Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), dialog->AnnullaButton()) << "Shift+Tab leaves the number";
  Key(Qt::Key_Tab);
  // This has to hold before going on: Escape must be pressed from inside the number field, which
  // could otherwise keep the key for itself.
  ASSERT_EQ(QApplication::focusWidget(), dialog->Edit());
  Key(Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible()) << "Escape in the number closes the dialog";
  EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST(AppDialogsAccess, TheNoteIsTypedAtOnceEnterAppliesItAndEscapeCancels) {
  // Both rounds type the same note and differ only in the last key: Return must end in Accepted,
  // Escape in Rejected.
  for (const bool apply : {true, false}) {
    auto dialog = Shown(std::make_unique<TForm_InputString>());
    ASSERT_EQ(QApplication::focusWidget(), dialog->Edit());
    for (const Qt::Key key : {Qt::Key_O, Qt::Key_K})
      Key(key);
    // The keys are sent without Shift, hence the small letters.
    EXPECT_EQ(dialog->Edit()->text(), "ok");
    // Two letters typed, so the label must already show the counter text for 2 while the dialog is
    // open.
    EXPECT_EQ(dialog->Label()->text(), NoteCounterText(2));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(dialog->Edit())->text(QAccessible::Name), "Note del cliente");
    Key(apply ? Qt::Key_Return : Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), apply ? QDialog::Accepted : QDialog::Rejected);
  }
}

} // namespace
