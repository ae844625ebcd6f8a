/*
 * Tests the toolbar on its own, without the main window or a server. The bulk download gesture is
 * checked first as a plain function over a table of inputs, then with real double clicks that must
 * emit the signal; the second test follows the buttons as the view state changes.
 */
#include "ui/main/MainToolbar.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace quorvi::ui;

TEST(MainToolbar, TheBulkDownloadGestureNeedsEveryPart) {
  const auto both = Qt::ShiftModifier | Qt::ControlModifier;
  struct Case {
    Qt::MouseButton Button;
    Qt::KeyboardModifiers Keys;
    // The accepted area includes its corners: x runs from 2 to 171 and y from 2 to 55, so 1 and
    // 172, or 1 and 56, are just outside.
    QPoint At;
    bool Expected;
  } cases[] = {
      {Qt::RightButton, both, {2, 2}, true},
      {Qt::RightButton, both, {171, 55}, true},
      {Qt::RightButton, both, {1, 20}, false},
      {Qt::RightButton, both, {172, 20}, false},
      {Qt::RightButton, both, {50, 1}, false},
      {Qt::RightButton, both, {50, 56}, false},
      {Qt::LeftButton, both, {50, 20}, false},
      {Qt::RightButton, Qt::ShiftModifier, {50, 20}, false},
      {Qt::RightButton, Qt::ControlModifier, {50, 20}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsBulkDownloadGesture(c.Button, c.Keys, c.At), c.Expected) << c.At.x() << "," << c.At.y();

  TMainToolbar toolbar;
  toolbar.resize(900, TMainToolbar::kHeight);
  toolbar.show();
  QSignalSpy asked(&toolbar, &TMainToolbar::BulkDownloadRequested);
  // Right button and place are correct but Control is missing, so the count must stay 0; the 1
  // below then belongs to the complete gesture.
  QTest::mouseDClick(&toolbar, Qt::RightButton, Qt::ShiftModifier, {60, 20});
  EXPECT_EQ(asked.count(), 0);
  QTest::mouseDClick(&toolbar, Qt::RightButton, both, {60, 20});
  EXPECT_EQ(asked.count(), 1);
}

TEST(MainToolbar, TheSingleViewDisablesTheSizesAndTurnsTheToggle) {
  TMainToolbar toolbar;
  EXPECT_TRUE(toolbar.SizeButton(0)->isChecked());
  EXPECT_EQ(toolbar.ViewToggle()->toolTip(), QStringLiteral("Visualizza foto"));
  toolbar.ShowViewState(true);
  EXPECT_TRUE(toolbar.ViewToggle()->isChecked());
  EXPECT_EQ(toolbar.ViewToggle()->toolTip(), QStringLiteral("Visualizza miniature"));
  for (int tag = 0; tag < 3; ++tag)
    EXPECT_FALSE(toolbar.SizeButton(tag)->isEnabled());
  toolbar.ShowViewState(false);
  EXPECT_TRUE(toolbar.SizeButton(2)->isEnabled());
  EXPECT_EQ(toolbar.ViewToggle()->toolTip(), QStringLiteral("Visualizza foto"));
}
