/*
 * Turns scroll requests and scroll styles into plain positions and flags; a target from
 * ScrollRequestTarget may lie outside the content until ClampScrollPos brings it back.
 */
#include "ui/viewer/ScrollRules.h"

#include <algorithm>

namespace quorvi::ui {

int ClampScrollPos(const TScrollInfo& info, int pos) {
  // Zero is applied last so that it wins over a negative limit: content 80 and page 100 give a
  // limit of -20, then 0.
  return std::max(0, std::min(pos, info.Max - info.Page));
}

int ScrollRequestTarget(TScrollRequest request, const TScrollInfo& info, int smallStep, int largeStep, int trackPos) {
  switch (request) {
  case TScrollRequest::LineBack: return info.Pos - smallStep;
  case TScrollRequest::LineForward: return info.Pos + smallStep;
  case TScrollRequest::PageBack: return info.Pos - largeStep;
  case TScrollRequest::PageForward: return info.Pos + largeStep;
  case TScrollRequest::Track: return trackPos;
  case TScrollRequest::First: return 0;
  // Beyond the last valid position: with Max 1000 and Page 100, clamping makes it 900.
  case TScrollRequest::Last: return info.Max;
  }
  return info.Pos;
}

TBarsShown BarsForStyle(TScrollStyle style, bool horizontalFlag, bool verticalFlag) {
  switch (style) {
  case TScrollStyle::ssNone: return {false, false};
  case TScrollStyle::ssHorizontal: return {true, false};
  case TScrollStyle::ssVertical: return {false, true};
  case TScrollStyle::ssBoth: return {true, true};
  case TScrollStyle::ssAutoHorizontal: return {horizontalFlag, false};
  case TScrollStyle::ssAutoVertical: return {false, verticalFlag};
  case TScrollStyle::ssAutoBoth: return {horizontalFlag, verticalFlag};
  }
  return {};
}

} // namespace quorvi::ui
