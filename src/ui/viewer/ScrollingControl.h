#pragma once
// A custom-drawn control over a virtual content area larger than itself. It keeps the
// content size, the visible page and the positions of both directions, drives Qt's
// scroll bars from them and leaves all painting (of viewport()) to its descendant.
// Positions are always clamped to 0 .. content - page.
//
// Threading: GUI thread only.
#include "ui/viewer/ScrollRules.h"

#include <QAbstractScrollArea>

namespace quorvi::ui {

class TScrollingControl : public QAbstractScrollArea {
  Q_OBJECT
public:
  explicit TScrollingControl(QWidget* parent = nullptr);

  int VertPosition() const { return Vert_.Pos; }
  int HorzPosition() const { return Horz_.Pos; }
  // Clamp, update the bar and repaint.
  void SetVertPosition(int pos);
  void SetHorzPosition(int pos);

  TScrollStyle ScrollBars() const { return Style_; }
  void SetScrollBars(TScrollStyle style);

  // The flags the automatic styles follow; the descendant sets them from its content.
  bool HorzBarFlag() const { return HorzFlag_; }
  bool VertBarFlag() const { return VertFlag_; }
  void SetHorzBarShown(bool shown);
  void SetVertBarShown(bool shown);
  // What the style and the flags show now.
  TBarsShown BarsShown() const { return BarsForStyle(Style_, HorzFlag_, VertFlag_); }

  const TScrollInfo& VertInfo() const { return Vert_; }
  const TScrollInfo& HorzInfo() const { return Horz_; }
  // Content size and visible size of one direction; the position is kept, re-clamped by
  // the next position change or bar refresh.
  void SetVertRange(int max, int page) { Vert_.Max = max, Vert_.Page = page; }
  void SetHorzRange(int max, int page) { Horz_.Max = max, Horz_.Page = page; }
  // Re-sets the current positions so the bars show the ranges.
  void RefreshBars();

  int SmallStep() const { return SmallStep_; }
  int LargeStep() const { return LargeStep_; }
  void SetSmallStep(int step) { SmallStep_ = step; }
  void SetLargeStep(int step) { LargeStep_ = step; }

  // A request as a scroll bar makes it; ignored while that bar is not shown.
  void VertScrollRequest(TScrollRequest request, int trackPos = 0);
  void HorzScrollRequest(TScrollRequest request, int trackPos = 0);

protected:
  // The wheel moves the content vertically by its delta, 120 per notch.
  void wheelEvent(QWheelEvent* event) override;
  // Keys do not scroll here; descendants give them their meaning.
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int, int) override {}

private:
  void ApplyScrollBars();
  void SyncBar(Qt::Orientation orientation);
  void OnBarAction(Qt::Orientation orientation, int action);
  void OnBarValue(Qt::Orientation orientation, int value);

  TScrollStyle Style_ = TScrollStyle::ssAutoBoth;
  bool HorzFlag_ = false;
  bool VertFlag_ = false;
  int LargeStep_ = 50;
  int SmallStep_ = 12;
  TScrollInfo Vert_;
  TScrollInfo Horz_;
};

} // namespace quorvi::ui
