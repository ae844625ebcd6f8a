/*
 * Drives the search, note and localized forms with simulated keys and clicks and checks what they
 * let through and return. Key handling is tested on dialogs opened with show, which leaves the
 * test in control. The blocking calls SearchDialog and InputNote are tested with a zero timer set
 * beforehand: it fires inside the modal loop, fills in the active dialog and closes it. The last
 * tests check where a form opens and how a change of language reaches other forms.
 */
#include "ui/app/InputString.h"
#include "ui/app/LocalizedForms.h"
#include "ui/app/SearchProvino.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace quorvi::ui;

TEST(SearchDialog, EditTakesAtMostFiveDigitsAndDropsOtherKeys) {
  TForm_SearchProvino dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  dialog.Edit()->setFocus();
  // Letters, dash, space and point vanish one by one, which leaves 1, 2 and 3.
  QTest::keyClicks(dialog.Edit(), "1a2-b 3.");
  EXPECT_EQ(dialog.Edit()->text(), "123");
  QTest::keyClick(dialog.Edit(), Qt::Key_Left); // other keys, arrows included, are dropped
  // Had the arrow moved the cursor, these digits would land before the 3. Instead 4 and 5 are
  // appended, and 6 and 7 exceed the limit of five.
  QTest::keyClicks(dialog.Edit(), "4567");
  EXPECT_EQ(dialog.Edit()->text(), "12345");
  QTest::keyClick(dialog.Edit(), Qt::Key_Backspace);
  EXPECT_EQ(dialog.Edit()->text(), "1234");
  dialog.Edit()->clear();
  // Inserted text is taken or refused as a whole: the digits are not picked out, so the result is
  // empty and not "129".
  dialog.Edit()->insert("12ab9"); // a paste obeys the same rule
  EXPECT_EQ(dialog.Edit()->text(), "");
}

TEST(SearchDialog, EnterClosesWithOkOnlyWhenTheEditHasText) {
  TForm_SearchProvino dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTest::keyClick(dialog.Edit(), Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  // Enter does not press the focused Annulla button: with an empty edit the dialog stays open.
  QTest::keyClick(dialog.AnnullaButton(), Qt::Key_Enter);
  EXPECT_TRUE(dialog.isVisible());
  QTest::keyClicks(dialog.Edit(), "42");
  QTest::keyClick(dialog.TrovaButton(), Qt::Key_Return); // anywhere in the dialog
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(SearchDialog, ModalCallReturnsTheTextEitherWay) {
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TForm_SearchProvino*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->Edit(), "00123");
    QTest::keyClick(dialog->Edit(), Qt::Key_Return);
  });
  // The text comes back after a cancel too, so a caller must look at the returned bool before
  // using it.
  QString text;
  EXPECT_TRUE(SearchDialog(text));
  EXPECT_EQ(text, "00123");

  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TForm_SearchProvino*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    QTest::keyClicks(dialog->Edit(), "7");
    QTest::mouseClick(dialog->AnnullaButton(), Qt::LeftButton);
  });
  EXPECT_FALSE(SearchDialog(text));
  // The second dialog started empty although text still held "00123"; otherwise the 7 would have
  // been a sixth digit and been dropped.
  EXPECT_EQ(text, "7");
}

TEST(InputNote, LabelCountsCharactersAsTheyAreTyped) {
  TForm_InputString dialog;
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The label has two forms: the limit alone before any typing, and a running count after the
  // first edit. Deleting everything gives a count of 0, not the first form again.
  EXPECT_EQ(dialog.Label()->text(), "Note del cliente:  (max 128  caratteri)");
  QTest::keyClicks(dialog.Edit(), "citta");
  EXPECT_EQ(dialog.Label()->text(), "Note del cliente: ( 5 di 128 Caratteri )");
  for (int i = 0; i < 5; ++i)
    QTest::keyClick(dialog.Edit(), Qt::Key_Backspace);
  EXPECT_EQ(dialog.Label()->text(), "Note del cliente: ( 0 di 128 Caratteri )");
  // Of the 200 characters the edit keeps 128, and the label must agree with what was kept, not
  // with what was typed.
  QTest::keyClicks(dialog.Edit(), QString(200, 'x'));
  EXPECT_EQ(dialog.Edit()->text().size(), 128);
  EXPECT_EQ(dialog.Label()->text(), "Note del cliente: ( 128 di 128 Caratteri )");
}

TEST(InputNote, ApplicaAcceptsAndTheTextComesBack) {
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TForm_InputString*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    // An existing note is loaded into the edit and counted at once. The keys typed next are
    // appended, so the old text must be neither selected nor have the cursor at its start.
    EXPECT_EQ(dialog->Edit()->text(), "Consegna a scuola");
    EXPECT_EQ(dialog->Label()->text(), "Note del cliente: ( 17 di 128 Caratteri )");
    QTest::keyClicks(dialog->Edit(), ", sabato");
    QTest::mouseClick(dialog->ApplicaButton(), Qt::LeftButton);
  });
  QString note = "Consegna a scuola";
  EXPECT_TRUE(InputNote(note));
  EXPECT_EQ(note, "Consegna a scuola, sabato");
}

TEST(LocalizedForm, ADialogOpensCentredOnItsParent) {
  QWidget parent;
  parent.setGeometry(40, 30, 500, 400); // inside the offscreen screen of 800 x 600
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  TLocalizedForm dialog(&parent);
  dialog.resize(300, 200);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The distance is |x| + |y| between the frame centres; up to 4 pixels are allowed, for instance
  // for rounding in the halves.
  const QPoint offset = dialog.frameGeometry().center() - parent.frameGeometry().center();
  EXPECT_LE(offset.manhattanLength(), 4) << offset.x() << "," << offset.y();
}

TEST(LocalizedForm, LanguageWithOtherReadingDirectionMirrorsEveryOpenForm) {
  TLocalizedForm main, other;
  other.show();
  // The language is changed through main alone, yet other has to turn with it. Arabic to Hebrew is
  // the case where a plain toggle would go wrong, since both read right to left.
  main.UpdateTranslation(QLocale::English);
  EXPECT_EQ(main.layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(other.layoutDirection(), Qt::LeftToRight);
  main.UpdateTranslation(QLocale::Arabic);
  EXPECT_EQ(main.layoutDirection(), Qt::RightToLeft);
  EXPECT_EQ(other.layoutDirection(), Qt::RightToLeft);
  main.UpdateTranslation(QLocale::Hebrew); // same direction: nothing flips back
  EXPECT_EQ(other.layoutDirection(), Qt::RightToLeft);
  main.UpdateTranslation(QLocale::Italian);
  EXPECT_EQ(main.layoutDirection(), Qt::LeftToRight);
  EXPECT_EQ(other.layoutDirection(), Qt::LeftToRight);
}
