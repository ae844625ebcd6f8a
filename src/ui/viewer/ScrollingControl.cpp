/*
 * Keeps the scroll positions in Vert_ and Horz_ and treats Qt's bars as a display of them.
 * Requests, wheel turns and bar changes end in SetVertPosition or SetHorzPosition, which clamp,
 * write the value back to the bar through SyncBar and repaint the viewport. Which bars appear
 * comes from the style and the two flags, so ranges should be set before RefreshBars or a position
 * change makes them visible.
 */
#include "ui/viewer/ScrollingControl.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace quorvi::ui {

namespace {

// Returns false for actions that move nothing, leaving request unset, so the caller must test the
// result first.
bool RequestOfAction(int action, TScrollRequest& request) {
  switch (action) {
  case QAbstractSlider::SliderSingleStepSub: request = TScrollRequest::LineBack; return true;
  case QAbstractSlider::SliderSingleStepAdd: request = TScrollRequest::LineForward; return true;
  case QAbstractSlider::SliderPageStepSub: request = TScrollRequest::PageBack; return true;
  case QAbstractSlider::SliderPageStepAdd: request = TScrollRequest::PageForward; return true;
  case QAbstractSlider::SliderToMinimum: request = TScrollRequest::First; return true;
  case QAbstractSlider::SliderToMaximum: request = TScrollRequest::Last; return true;
  case QAbstractSlider::SliderMove: request = TScrollRequest::Track; return true;
  default: return false;
  }
}

} // namespace

TScrollingControl::TScrollingControl(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
    QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
    connect(bar, &QScrollBar::actionTriggered, this,
            [this, orientation](int action) { OnBarAction(orientation, action); });
    connect(bar, &QScrollBar::valueChanged, this, [this, orientation](int value) { OnBarValue(orientation, value); });
  }
  ApplyScrollBars();
}

void TScrollingControl::SetVertPosition(int pos) {
  Vert_.Pos = ClampScrollPos(Vert_, pos);
  SyncBar(Qt::Vertical);
  viewport()->update();
}

void TScrollingControl::SetHorzPosition(int pos) {
  Horz_.Pos = ClampScrollPos(Horz_, pos);
  SyncBar(Qt::Horizontal);
  viewport()->update();
}

void TScrollingControl::SetScrollBars(TScrollStyle style) {
  Style_ = style;
  ApplyScrollBars();
}

void TScrollingControl::SetHorzBarShown(bool shown) {
  const bool changed = shown != HorzFlag_;
  HorzFlag_ = shown;
  // The flag is stored under the other styles too and takes effect when an automatic style is
  // chosen later.
  if (changed && (Style_ == TScrollStyle::ssAutoHorizontal || Style_ == TScrollStyle::ssAutoBoth))
    ApplyScrollBars();
}

void TScrollingControl::SetVertBarShown(bool shown) {
  const bool changed = shown != VertFlag_;
  VertFlag_ = shown;
  if (changed && (Style_ == TScrollStyle::ssAutoVertical || Style_ == TScrollStyle::ssAutoBoth))
    ApplyScrollBars();
}

void TScrollingControl::ApplyScrollBars() {
  const TBarsShown shown = BarsShown();
  // Qt's as-needed policy would decide from the bar's range; on and off keep that decision with
  // BarsShown.
  setHorizontalScrollBarPolicy(shown.Horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(shown.Vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  RefreshBars();
}

void TScrollingControl::RefreshBars() {
  const TBarsShown shown = BarsShown();
  if (shown.Horizontal)
    SetHorzPosition(Horz_.Pos);
  if (shown.Vertical)
    SetVertPosition(Vert_.Pos);
}

void TScrollingControl::SyncBar(Qt::Orientation orientation) {
  const TScrollInfo& info = orientation == Qt::Vertical ? Vert_ : Horz_;
  QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
  // Without the blocker, setRange could clamp the bar's old value and emit valueChanged;
  // OnBarValue would then overwrite info.Pos, and the setValue below would store that old value
  // instead of the new one.
  const QSignalBlocker quiet(bar);
  bar->setRange(0, qMax(0, info.Max - info.Page));
  bar->setPageStep(qMax(0, info.Page));
  bar->setSingleStep(SmallStep_);
  bar->setValue(info.Pos);
}

void TScrollingControl::VertScrollRequest(TScrollRequest request, int trackPos) {
  if (!BarsShown().Vertical)
    return;
  SetVertPosition(ScrollRequestTarget(request, Vert_, SmallStep_, LargeStep_, trackPos));
}

void TScrollingControl::HorzScrollRequest(TScrollRequest request, int trackPos) {
  if (!BarsShown().Horizontal)
    return;
  SetHorzPosition(ScrollRequestTarget(request, Horz_, SmallStep_, LargeStep_, trackPos));
}

// The bar's own proposal can differ from ours. At position 100 with the default page of 100 and
// large step of 50, a page forward makes the bar propose 200 while the request leads to 150. The
// slider position is used as the target for Track alone.
void TScrollingControl::OnBarAction(Qt::Orientation orientation, int action) {
  TScrollRequest request;
  if (!RequestOfAction(action, request))
    return;
  QScrollBar* bar = orientation == Qt::Vertical ? verticalScrollBar() : horizontalScrollBar();
  if (orientation == Qt::Vertical)
    VertScrollRequest(request, bar->sliderPosition());
  else
    HorzScrollRequest(request, bar->sliderPosition());
  // The bar applies its slider position after this signal: make it ours.
  bar->setSliderPosition(orientation == Qt::Vertical ? Vert_.Pos : Horz_.Pos);
}

void TScrollingControl::OnBarValue(Qt::Orientation orientation, int value) {
  // An equal value is left alone, so a change that already came from here does not start another
  // round.
  if (orientation == Qt::Vertical && value != Vert_.Pos)
    SetVertPosition(value);
  else if (orientation == Qt::Horizontal && value != Horz_.Pos)
    SetHorzPosition(value);
}

void TScrollingControl::wheelEvent(QWheelEvent* event) {
  // Turning the wheel away from the user gives a positive delta and moves towards the top: from
  // 300, one notch leads to 180. This works with the vertical bar hidden too.
  SetVertPosition(Vert_.Pos - event->angleDelta().y());
  event->accept();
}

void TScrollingControl::keyPressEvent(QKeyEvent* event) {
  // An ignored key goes on to the parent widget.
  event->ignore();
}

} // namespace quorvi::ui
