/*
 * Moves the ticker's text by one jump per call, changing nothing but the caller's state. In the
 * plain directions the text leaves completely before it enters again from the opposite edge; when
 * bouncing it stops at the edge and flips its flag, so the next call moves it back.
 */
#include "ui/viewer/TickerMotion.h"

namespace quorvi::ui {

void TickerStep(TTickerState& s, TScrollDirection direction, int jump, int width, int height, int textWidth,
                int textHeight) {
  const bool vertical = direction == TScrollDirection::sdTopToBottom || direction == TScrollDirection::sdBottomToTop ||
                        direction == TScrollDirection::sdVertBounce;
  // The vertical directions do not move X otherwise, so a text left beyond the right edge would
  // stay out of sight.
  if (vertical && s.X > width)
    s.X = width - textWidth;
  switch (direction) {
  case TScrollDirection::sdLeftToRight:
    s.X += jump;
    if (s.X > width)
      s.X = -textWidth;
    break;
  case TScrollDirection::sdRightToLeft:
    s.X -= jump;
    if (s.X < -textWidth)
      s.X = width;
    break;
  case TScrollDirection::sdHorzBounce:
    if (s.MovingRight) {
      s.X += jump;
      // Width 100, text 30, X 68, jump 5: 73 + 30 passes 100, so X becomes 70.
      if (s.X + textWidth > width) {
        s.X = width - textWidth;
        s.MovingRight = false;
      }
    } else {
      s.X -= jump;
      if (s.X < 0) {
        s.X = 0;
        s.MovingRight = true;
      }
    }
    break;
  case TScrollDirection::sdTopToBottom:
    s.Y += jump;
    if (s.Y > height)
      s.Y = -textHeight;
    break;
  case TScrollDirection::sdBottomToTop:
    s.Y -= jump;
    if (s.Y < -textHeight)
      s.Y = height;
    break;
  case TScrollDirection::sdVertBounce:
    if (s.MovingDown) {
      s.Y += jump;
      if (s.Y + textHeight > height) {
        s.Y = height - textHeight;
        s.MovingDown = false;
      }
    } else {
      s.Y -= jump;
      if (s.Y < 0) {
        s.Y = 0;
        s.MovingDown = true;
      }
    }
    break;
  }
}

} // namespace quorvi::ui
