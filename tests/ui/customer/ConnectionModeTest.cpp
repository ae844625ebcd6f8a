/*
 * Tests the choice between the "Passiva" and "Attiva" server modes, first on the window itself and
 * then through its modal call. The call receives the mode by reference and may change it when the
 * window is accepted, so the table of cases compares both the returned code and the variable
 * afterwards.
 */
#include "ui/customer/ConnectionMode.h"

#include "../Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace quorvi::ui;

TEST(ConnectionMode, TheSelectedModeIsBoldAndOkTakesIt) {
  TForm_ConnectionMode form("Studio Fotografico Quorvi", true);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_EQ(form.windowTitle(), "Impostazioni Server");
  EXPECT_EQ(form.ModeLabel()->text(), "Modalità di collegamento al server Studio Fotografico Quorvi");
  EXPECT_NE(form.findChild<QLabel*>("lblNota"), nullptr);
  EXPECT_EQ(form.findChild<QLabel*>("lblNota")->text(),
            "Modificare l'impostazione predefinita \"Passiva\" solo se non è possibile connettersi al server.");
  EXPECT_TRUE(form.PassivaButton()->isChecked());
  EXPECT_TRUE(form.PassivaButton()->font().bold());
  EXPECT_FALSE(form.AttivaButton()->font().bold());
  quorvi::test::SaveScreenshot(form, "ConnectionMode");

  // The bold font has to follow the selection: the newly chosen button gains it and the other
  // loses it.
  QTest::mouseClick(form.AttivaButton(), Qt::LeftButton);
  EXPECT_TRUE(form.AttivaButton()->font().bold());
  EXPECT_FALSE(form.PassivaButton()->font().bold());
  EXPECT_FALSE(form.Passive());
}

TEST(ConnectionMode, OkStoresTheChoiceAnnullaAndTheCloseBoxKeepIt) {
  struct Case {
    bool Start;
    const char* Click; // the radio clicked before closing
    const char* Close; // "btnOk", "btnAnnulla" or "" for the close box
    int Result;
    bool After;
  };
  // Results are 1 for Ok and 2 for both ways of cancelling. In the fourth case "rbAttiva" is
  // clicked but "btnAnnulla" closes, so the mode stays true as it started.
  const Case cases[] = {
      {true, "rbAttiva", "btnOk", 1, false}, {false, "rbPassiva", "btnOk", 1, true},
      {true, "rbPassiva", "btnOk", 1, true}, {true, "rbAttiva", "btnAnnulla", 2, true},
      {false, "rbPassiva", "", 2, false},
  };
  for (const Case& c : cases) {
    // The case is copied into the timer's lambda, which runs inside the modal loop started below.
    QTimer::singleShot(0, [c] {
      auto* form = qobject_cast<TForm_ConnectionMode*>(QApplication::activeModalWidget());
      ASSERT_NE(form, nullptr);
      EXPECT_EQ(form->PassivaButton()->isChecked(), c.Start);
      QTest::mouseClick(form->findChild<QRadioButton*>(c.Click), Qt::LeftButton);
      if (*c.Close)
        QTest::mouseClick(form->findChild<QPushButton*>(c.Close), Qt::LeftButton);
      else
        form->close();
    });
    // Goes in as the starting mode and comes back as the stored choice.
    bool passive = c.Start;
    EXPECT_EQ(ShowConnectionMode(nullptr, "Studio", passive), c.Result) << c.Click << " " << c.Close;
    EXPECT_EQ(passive, c.After) << c.Click << " " << c.Close;
  }
}
