#pragma once
// How the ticker's text moves on one timer tick.
//
// Threading: plain values and a pure function.
namespace quorvi::ui {

enum class TScrollDirection { sdLeftToRight, sdRightToLeft, sdHorzBounce, sdTopToBottom, sdBottomToTop, sdVertBounce };

struct TTickerState {
  int X = 0;
  int Y = 0;
  bool MovingRight = false; // bounce flags
  bool MovingDown = false;
};

// One step of jump pixels in a control of width x height for a text of textWidth x
// textHeight: wrap around in the plain directions, turn at the edges when bouncing.
void TickerStep(TTickerState& state, TScrollDirection direction, int jump, int width, int height, int textWidth,
                int textHeight);

} // namespace quorvi::ui
