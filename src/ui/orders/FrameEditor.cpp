/*
 * Shows a photo with the frame of its print and lets the user slide that frame. SetFrame stores
 * the photo, size, mode and position; painting and dragging both place things through Scene, so
 * the outline follows the pointer at the drawn scale. Position_ is a fraction from 0 to 1 of the
 * free way, not a pixel offset. Dragging changes it silently and reports it once on release, while
 * a handled key reports at once.
 */
#include "ui/orders/FrameEditor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace quorvi::ui {
namespace {

constexpr double kKeyStep = 0.05;

} // namespace

TFrameEditor::TFrameEditor(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setMinimumSize(160, 120);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

// While a drag is under way the given position is ignored, so a refresh from outside can't pull
// the frame from under the pointer.
void TFrameEditor::SetFrame(const QImage& photo, orders::PrintSize size, orders::FrameMode mode, double position) {
  Photo_ = photo;
  Size_ = size;
  Mode_ = mode;
  if (!DragFrom_)
    Position_ = orders::CropPositionOf(position);
  setCursor(CanSlide() ? Qt::SizeAllCursor : Qt::ArrowCursor);
  update();
}

// Only the crop's size is compared with the photo, not its place: a crop as large as the photo has
// nowhere to go, and the mouse and keys then fall through to QWidget.
bool TFrameEditor::CanSlide() const {
  if (Photo_.isNull() || Mode_ != orders::FrameMode::Fill)
    return false;
  const orders::PixelRect crop = orders::CropRect(Photo_.width(), Photo_.height(), Size_, Mode_, 0.0);
  return crop.Width < Photo_.width() || crop.Height < Photo_.height();
}

// The result is the photo's rectangle in both modes; the paper only widens the bounds that must
// fit. Example for Fit: a 3000x2000 photo on paper with X -300 and width 3600, in a 304x204
// widget, gives s = 300/3600 = 1/12 and a photo left of 152 - 150 + 25 = 27, so the paper starts
// at 27 - 25 = 2, the margin.
QRectF TFrameEditor::Scene(double* scale) const {
  const orders::PixelRect paper = orders::PaperRect(Photo_.width(), Photo_.height(), Size_, Mode_, Position_);
  // The crop lies inside the photo; the whole photo's paper reaches past it.
  const QRectF photo(0, 0, Photo_.width(), Photo_.height());
  const QRectF bounds =
      Mode_ == orders::FrameMode::Fit ? photo.united(QRectF(paper.X, paper.Y, paper.Width, paper.Height)) : photo;
  const QRectF area = QRectF(rect()).adjusted(2, 2, -2, -2);
  const double s = std::min(area.width() / bounds.width(), area.height() / bounds.height());
  *scale = s;
  const QPointF origin(area.center().x() - bounds.width() * s / 2 - bounds.x() * s,
                       area.center().y() - bounds.height() * s / 2 - bounds.y() * s);
  return {origin, QSizeF(photo.width() * s, photo.height() * s)};
}

QRectF TFrameEditor::CropOnScreen() const {
  if (Photo_.isNull())
    return {};
  double scale = 1;
  const QRectF photo = Scene(&scale);
  const orders::PixelRect paper = orders::PaperRect(Photo_.width(), Photo_.height(), Size_, Mode_, Position_);
  return {photo.x() + paper.X * scale, photo.y() + paper.Y * scale, paper.Width * scale, paper.Height * scale};
}

void TFrameEditor::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (Photo_.isNull())
    return;
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  double scale = 1;
  const QRectF photo = Scene(&scale);
  const QRectF frame = CropOnScreen();
  // The paper is filled before the photo is drawn, or it would cover it.
  if (Mode_ == orders::FrameMode::Fit)
    painter.fillRect(frame, Qt::white);
  const QRect at = photo.toAlignedRect();
  painter.drawPixmap(at.topLeft(), Shown_.At(Photo_, at.size(), devicePixelRatioF()));
  if (Mode_ == orders::FrameMode::Fill) {
    // What the print leaves out, dimmed.
    QPainterPath outside;
    outside.addRect(at);
    QPainterPath inside;
    inside.addRect(frame);
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 140));
  }
  QPen pen(palette().color(QPalette::Highlight), hasFocus() ? 3 : 2);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
}

void TFrameEditor::MoveTo(double position, bool chosen) {
  Position_ = std::clamp(position, 0.0, 1.0);
  update();
  if (chosen)
    emit PositionChosen(Position_);
}

void TFrameEditor::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !CanSlide())
    return QWidget::mousePressEvent(event);
  DragFrom_ = event->position();
  DragStart_ = Position_;
  event->accept();
}

void TFrameEditor::mouseMoveEvent(QMouseEvent* event) {
  if (!DragFrom_)
    return QWidget::mouseMoveEvent(event);
  double scale = 1;
  const QRectF photo = Scene(&scale);
  const QRectF frame = CropOnScreen();
  const bool across = orders::CropSlidesAcross(Photo_.width(), Photo_.height(), Size_);
  // Slack is the way the frame can travel on screen. With the photo 300 wide and the frame 200,
  // slack is 100, so a drag of 25 to the right from 0.5 gives 0.75.
  const double slack = across ? photo.width() - frame.width() : photo.height() - frame.height();
  const QPointF moved = event->position() - *DragFrom_;
  if (slack > 0)
    MoveTo(DragStart_ + (across ? moved.x() : moved.y()) / slack, false);
}

void TFrameEditor::mouseReleaseEvent(QMouseEvent* event) {
  if (!DragFrom_ || event->button() != Qt::LeftButton)
    return QWidget::mouseReleaseEvent(event);
  // Takes in the pointer's last place while DragFrom_ is still set; after the reset the move would
  // be ignored.
  mouseMoveEvent(event);
  DragFrom_.reset();
  if (Position_ != DragStart_)
    emit PositionChosen(Position_);
}

void TFrameEditor::keyPressEvent(QKeyEvent* event) {
  if (!CanSlide())
    return QWidget::keyPressEvent(event);
  switch (event->key()) {
  case Qt::Key_Left:
  case Qt::Key_Up: MoveTo(Position_ - kKeyStep, true); break;
  case Qt::Key_Right:
  case Qt::Key_Down: MoveTo(Position_ + kKeyStep, true); break;
  case Qt::Key_Home: MoveTo(0.0, true); break;
  case Qt::Key_End: MoveTo(1.0, true); break;
  default: return QWidget::keyPressEvent(event);
  }
  event->accept();
}

} // namespace quorvi::ui
