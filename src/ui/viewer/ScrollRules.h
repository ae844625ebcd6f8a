#pragma once
// The arithmetic of a scrolling control: clamped positions, the position each scroll
// request leads to, and which bars a scroll style shows.
//
// Threading: plain values and pure functions.
namespace quorvi::ui {

enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth, ssAutoHorizontal, ssAutoVertical, ssAutoBoth };

// One direction: the content size, the visible size and the position.
struct TScrollInfo {
  int Max = 1000;
  int Page = 100;
  int Pos = 0;
};

// Between 0 and Max - Page; 0 when the content is smaller than the page.
int ClampScrollPos(const TScrollInfo& info, int pos);

enum class TScrollRequest { LineBack, LineForward, PageBack, PageForward, Track, First, Last };

// The unclamped position a request asks for.
int ScrollRequestTarget(TScrollRequest request, const TScrollInfo& info, int smallStep, int largeStep, int trackPos);

struct TBarsShown {
  bool Horizontal = false;
  bool Vertical = false;
  bool operator==(const TBarsShown&) const = default;
};

// The automatic styles follow the flags the control set from its content size.
TBarsShown BarsForStyle(TScrollStyle style, bool horizontalFlag, bool verticalFlag);

} // namespace quorvi::ui
