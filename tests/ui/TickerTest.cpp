/*
 * Checks a scrolling text first as plain arithmetic and then in a live label. The first two tests
 * hand TickerStep a state and the sizes, so wrapping and bouncing are checked without a window or
 * a timer. The later ones drive a TNKScrollLabel: its timer runs until OnScroll fires once, and
 * elsewhere Tick is called directly so that the number of steps is exact. The last test saves a
 * picture and asserts nothing itself.
 */
#include "ui/app/FontFinder.h"
#include "ui/viewer/NKScrollLabel.h"

#include "Screenshot.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorvi::ui;
using D = TScrollDirection;

// The text wraps only once it is wholly out: 98 + 5 passes 100 and gives -40, minus the text's
// width, while -38 - 5 passes -40 and gives 100. A bounce stops at control minus text, 100 - 40 =
// 60, so 58 + 5 is cut to 60 and the direction flips.
TEST(Ticker, OneStepInEveryDirection) {
  // Control 100 x 20, text 40 x 10, jump 5.
  struct Case {
    D Direction;
    TTickerState Before;
    int X, Y;
    bool Right, Down;
  } cases[] = {
      {D::sdLeftToRight, {10, 0}, 15, 0, false, false},
      {D::sdLeftToRight, {98, 0}, -40, 0, false, false},
      {D::sdRightToLeft, {10, 0}, 5, 0, false, false},
      {D::sdRightToLeft, {-38, 0}, 100, 0, false, false},
      {D::sdHorzBounce, {58, 0, true}, 60, 0, false, false}, // touches the right edge and turns
      {D::sdHorzBounce, {50, 0, true}, 55, 0, true, false},
      {D::sdHorzBounce, {3, 0, false}, 0, 0, true, false}, // turns at the left edge
      {D::sdTopToBottom, {0, 12}, 0, 17, false, false},
      {D::sdTopToBottom, {0, 18}, 0, -10, false, false},
      {D::sdBottomToTop, {0, -8}, 0, 20, false, false},
      {D::sdVertBounce, {0, 8, false, true}, 0, 10, false, false},
      {D::sdVertBounce, {0, 2, false, false}, 0, 0, false, true},
      {D::sdVertBounce, {130, 2, false, true}, 60, 7, false, true}, // X pulled back inside first
  };
  for (const Case& c : cases) {
    TTickerState s = c.Before;
    TickerStep(s, c.Direction, 5, 100, 20, 40, 10);
    EXPECT_EQ(s.X, c.X) << static_cast<int>(c.Direction) << " from " << c.Before.X << "," << c.Before.Y;
    EXPECT_EQ(s.Y, c.Y) << static_cast<int>(c.Direction) << " from " << c.Before.X << "," << c.Before.Y;
    EXPECT_EQ(s.MovingRight, c.Right);
    EXPECT_EQ(s.MovingDown, c.Down);
  }
}

// The right limit, 100 - 150 = -50, lies left of 0, so each step overshoots a limit: from 0 the
// step to 1 is cut to -50, then the step to -51 is cut to 0.
TEST(Ticker, BounceTextWiderThanTheControlAlternates) {
  TTickerState s;
  s.MovingRight = true;
  std::vector<int> xs;
  for (int i = 0; i < 4; ++i) {
    TickerStep(s, D::sdHorzBounce, 1, 100, 20, 150, 10);
    xs.push_back(s.X);
  }
  EXPECT_EQ(xs, (std::vector<int>{-50, 0, -50, 0}));
}

TEST(Ticker, TimerStepsFireOnScrollAndJumpZeroStandsStill) {
  TNKScrollLabel label;
  EXPECT_EQ(label.Text(), "<<Text here>>");
  EXPECT_EQ(label.Speed(), 500u);
  EXPECT_EQ(label.Jump(), 5u);
  EXPECT_EQ(label.size(), QSize(72, 18));
  EXPECT_FALSE(label.Active());
  QSignalSpy spy(&label, &TNKScrollLabel::OnScroll);
  label.SetSpeed(5);
  label.SetJump(0);
  label.SetActive(true);
  ASSERT_TRUE(spy.wait(1000));
  label.SetActive(false);
  ASSERT_GE(spy.count(), 1);
  EXPECT_EQ(spy.first().at(0).toInt(), 0);
  EXPECT_EQ(spy.first().at(1).toInt(), 0);

  // A direction change continues from where the text stands.
  label.SetJump(3);
  // Steps once by hand; the timer is off by now, so nothing else moves the text.
  label.Tick();
  EXPECT_EQ(label.Position().X, 3);
  label.SetDirection(D::sdRightToLeft);
  label.Tick();
  EXPECT_EQ(label.Position().X, 0);
}

TEST(Ticker, RightToLeftEntersAtTheRightEdgeAfterLeaving) {
  TNKScrollLabel label;
  label.resize(200, 18);
  label.SetDirection(D::sdRightToLeft);
  label.SetJump(1);
  label.SetText("Servizio 00042");
  const int tw = QFontMetrics(label.font()).horizontalAdvance(label.Text());
  // From X = 0, tw steps of 1 end exactly at -tw, which is not yet past the edge; the next step
  // wraps to the label's width, 200.
  for (int i = 0; i < tw; ++i)
    label.Tick();
  EXPECT_EQ(label.Position().X, -tw);
  label.Tick();
  EXPECT_EQ(label.Position().X, 200);
}

TEST(Ticker, Screenshot) {
  TNKScrollLabel label;
  label.resize(420, 20);
  label.SetText("Servizio fotografico: Scuola Primaria G. Pascoli - classi 3A e 3B");
  label.SetBackGround(QColor(10, 15, 32));
  label.SetFillStyle(TBGFillStyle::bfFull);
  label.SetDirection(D::sdRightToLeft);
  label.SetJump(1);
  label.setFont(quorvi::ui::FindFont("Arial,Liberation Sans", 15));
  QPalette colours = label.palette();
  colours.setColor(QPalette::WindowText, QColor(255, 238, 5));
  label.setPalette(colours);
  for (int i = 0; i < 40; ++i)
    label.Tick();
  quorvi::test::SaveScreenshot(label, "ticker");
}
