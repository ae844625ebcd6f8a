/*
 * Checks the scrolling rules first as plain functions and then through a real control. Positions
 * run from 0 to Max less Page, and requests are turned into targets that are clamped before they
 * are used. The control keeps its own position and the Qt scroll bar in agreement, whether the
 * move comes from a request, the bar or the wheel. An automatic bar has to be reported as shown
 * before it reacts to requests.
 */
#include "ui/viewer/ScrollingControl.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace quorvi::ui;

TEST(ScrollRules, PositionsAreClamped) {
  // Max 1000, Page 100 and position 0: the last valid position is 1000 - 100 = 900. Where the page
  // exceeds the content the difference is negative, and the position stays at 0.
  const TScrollInfo info{1000, 100, 0};
  EXPECT_EQ(ClampScrollPos(info, 5000), 900);
  EXPECT_EQ(ClampScrollPos(info, -5), 0);
  EXPECT_EQ(ClampScrollPos(info, 450), 450);
  EXPECT_EQ(ClampScrollPos({80, 100, 0}, 30), 0); // content smaller than the page
}

TEST(ScrollRules, RequestsMoveBySteps) {
  // From 300 a line moves by 12 and a page by the step of 50, not by the Page of 100. Track
  // returns its last argument as it is.
  const TScrollInfo info{1000, 100, 300};
  EXPECT_EQ(ScrollRequestTarget(TScrollRequest::LineBack, info, 12, 50, 0), 288);
  EXPECT_EQ(ScrollRequestTarget(TScrollRequest::LineForward, info, 12, 50, 0), 312);
  EXPECT_EQ(ScrollRequestTarget(TScrollRequest::PageBack, info, 12, 50, 0), 250);
  EXPECT_EQ(ScrollRequestTarget(TScrollRequest::PageForward, info, 12, 50, 0), 350);
  EXPECT_EQ(ScrollRequestTarget(TScrollRequest::Track, info, 12, 50, 777), 777);
  EXPECT_EQ(ScrollRequestTarget(TScrollRequest::First, info, 12, 50, 0), 0);
  // The target is not clamped yet: 1000 lies beyond the last valid position, and ClampScrollPos
  // would bring it to 900.
  EXPECT_EQ(ScrollRequestTarget(TScrollRequest::Last, info, 12, 50, 0), 1000);
}

// Fixed styles show their bars whatever is needed, while automatic ones follow the flags H and V,
// each only for its own direction: ssAutoVertical ignores a need for the horizontal bar.
TEST(ScrollRules, StylesShowBars) {
  using S = TScrollStyle;
  struct Case {
    S Style;
    bool H, V;
    TBarsShown Expected;
  } cases[] = {
      {S::ssNone, true, true, {false, false}},          {S::ssHorizontal, false, false, {true, false}},
      {S::ssVertical, false, false, {false, true}},     {S::ssBoth, false, false, {true, true}},
      {S::ssAutoHorizontal, true, true, {true, false}}, {S::ssAutoVertical, true, false, {false, false}},
      {S::ssAutoVertical, false, true, {false, true}},  {S::ssAutoBoth, true, false, {true, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BarsForStyle(c.Style, c.H, c.V), c.Expected) << static_cast<int>(c.Style);
}

TEST(ScrollingControl, StartsAsTheDefaultsSay) {
  TScrollingControl control;
  EXPECT_EQ(control.ScrollBars(), TScrollStyle::ssAutoBoth);
  EXPECT_EQ(control.LargeStep(), 50);
  EXPECT_EQ(control.SmallStep(), 12);
  EXPECT_EQ(control.VertInfo().Max, 1000);
  EXPECT_EQ(control.VertInfo().Page, 100);
  EXPECT_EQ(control.HorzInfo().Max, 1000);
  control.SetVertPosition(5000);
  EXPECT_EQ(control.VertPosition(), 900);
  control.SetHorzPosition(-7);
  EXPECT_EQ(control.HorzPosition(), 0);
}

TEST(ScrollingControl, HiddenAutoBarIgnoresRequestsShownBarFollowsThem) {
  TScrollingControl control;
  control.resize(300, 200);
  control.SetScrollBars(TScrollStyle::ssAutoVertical);
  control.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
  control.VertScrollRequest(TScrollRequest::PageForward);
  EXPECT_EQ(control.VertPosition(), 0);
  EXPECT_EQ(control.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  // Only the flag changes here, not the style, so the same request that was ignored above now
  // moves the position from 0 to 50.
  control.SetVertBarShown(true);
  EXPECT_EQ(control.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  control.VertScrollRequest(TScrollRequest::PageForward);
  EXPECT_EQ(control.VertPosition(), 50);
  // A click below the slider is a page request of the real bar, by the large step.
  QScrollBar* bar = control.verticalScrollBar();
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(control.VertPosition(), 100);
  EXPECT_EQ(bar->value(), 100);
  // One small step back: 100 - 12 = 88.
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(control.VertPosition(), 88);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(control.VertPosition(), 900);
  // The bar's maximum is the last valid position, 1000 - 100, and not the Max of the control.
  EXPECT_EQ(bar->maximum(), 900);
  EXPECT_EQ(bar->pageStep(), 100);
}

TEST(ScrollingControl, WheelMovesByItsDelta) {
  TScrollingControl control;
  control.resize(300, 200);
  control.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
  control.SetVertPosition(500);
  const QPointF at(50, 50);
  QWheelEvent notchDown(at, control.mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
  // Sent to the viewport, where a scroll area receives its wheel events. The delta of -120 is
  // subtracted from the position: 500 + 120 = 620.
  QApplication::sendEvent(control.viewport(), &notchDown);
  EXPECT_EQ(control.VertPosition(), 620);
  QWheelEvent twoUp(at, control.mapToGlobal(at), {}, QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                    false);
  // Each event goes up by 240: 620, 380, 140, and then -100, which is clamped to 0.
  QApplication::sendEvent(control.viewport(), &twoUp);
  QApplication::sendEvent(control.viewport(), &twoUp);
  QApplication::sendEvent(control.viewport(), &twoUp);
  EXPECT_EQ(control.VertPosition(), 0);
}
