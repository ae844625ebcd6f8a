/*
 * Draws one photo-book page and turns mouse and keyboard input into requests to reorder photos.
 * ShowCover and ShowPhotos set the content; PageRect and CellRect derive the layout from the
 * widget's size at each call, so painting and hit testing agree. Pressed_ and Target_ count cells
 * on the page, whereas Selected_ and the PhotoDropped arguments are indices in the book; First_
 * converts between them. A drop only emits the signal, and the new order appears when ShowPhotos
 * is called again.
 */
#include "ui/orders/BookPageView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace quorvi::ui {

namespace {

// A book's page is wider than tall, as the models' spreads are.
constexpr double kPageRatio = 4.0 / 3.0;
constexpr int kMargin = 16, kGap = 12;
const QColor kTable(96, 96, 96), kPaper(252, 252, 248), kCaption(40, 40, 40), kEmpty(220, 220, 214),
    kChosen(0, 90, 200);

} // namespace

TBookPageView::TBookPageView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
}

// The cover is a single photo in a 1 x 1 grid, so layout and drawing are shared with the other
// pages. Cover_ is what turns off selection, dragging and keys.
void TBookPageView::ShowCover(const QImage& picture, const QString& caption, const QString& missing) {
  Photos_ = {{picture, caption}};
  Grid_ = {1, 1};
  First_ = -1;
  Cover_ = true;
  Missing_ = missing;
  Selected_ = Pressed_ = Target_ = -1;
  Dragging_ = false;
  update();
}

void TBookPageView::ShowPhotos(std::vector<Photo> photos, orders::PageGrid grid, int first) {
  Photos_ = std::move(photos);
  Grid_ = grid;
  First_ = first;
  Cover_ = false;
  // The selection survives if its photo is on the new page: with first 4 and four photos, 4 to 7
  // are kept. A drag under way is dropped, as its cells may now hold other photos.
  if (Selected_ < First_ || Selected_ >= First_ + static_cast<int>(Photos_.size()))
    Selected_ = -1;
  Pressed_ = Target_ = -1;
  Dragging_ = false;
  update();
}

void TBookPageView::Select(int bookIndex) {
  // An index that is not on this page clears the selection, as does any index on the cover.
  Selected_ = !Cover_ && bookIndex >= First_ && bookIndex < First_ + static_cast<int>(Photos_.size()) ? bookIndex : -1;
  update();
}

QRect TBookPageView::PageRect() const {
  const QRect room = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
  // Fits the width first and falls back to the height. At 640 x 480 the room is 608 x 448; full
  // width would need a height of 456, so the page becomes 597 x 448.
  QSize page(room.width(), static_cast<int>(room.width() / kPageRatio));
  if (page.height() > room.height())
    page = QSize(static_cast<int>(room.height() * kPageRatio), room.height());
  return QRect(room.center() - QPoint(page.width() / 2, page.height() / 2), page);
}

QRect TBookPageView::CellRect(int n) const {
  if (n < 0 || n >= static_cast<int>(Photos_.size()))
    return {};
  const QRect page = PageRect().adjusted(kGap, kGap, -kGap, -kGap);
  // Cells share what the gaps leave, rounded down: 573 x 424 in a 2 x 2 grid gives cells of 280 x
  // 206, and n = 3 starts 292 right and 218 down. The grid needs at least one row and column
  // whenever there are photos.
  const int width = (page.width() - kGap * (Grid_.Columns - 1)) / Grid_.Columns;
  const int height = (page.height() - kGap * (Grid_.Rows - 1)) / Grid_.Rows;
  const int column = n % Grid_.Columns, row = n / Grid_.Columns;
  return QRect(page.left() + column * (width + kGap), page.top() + row * (height + kGap), width, height);
}

// Points in the gaps or margins, and empty places of a part-filled grid, give -1.
int TBookPageView::CellAt(QPoint point) const {
  for (int n = 0; n < static_cast<int>(Photos_.size()); ++n)
    if (CellRect(n).contains(point))
      return n;
  return -1;
}

void TBookPageView::DrawPhoto(QPainter& painter, const QRect& cell, const Photo& photo, bool dimmed) const {
  const int captionHeight = painter.fontMetrics().height() + 4;
  const QRect frame = cell.adjusted(0, 0, 0, -captionHeight);
  if (photo.Picture.isNull()) {
    painter.fillRect(frame, kEmpty);
    if (Cover_ && !Missing_.isEmpty()) {
      painter.setPen(kCaption);
      painter.drawText(frame, Qt::AlignCenter | Qt::TextWordWrap, Missing_);
    }
  } else {
    // Scales up as well as down without distortion: a 400 x 300 picture in a 280 x 190 frame is
    // drawn at 253 x 190.
    const QSize fitted = photo.Picture.size().scaled(frame.size(), Qt::KeepAspectRatio);
    const QRect target(frame.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.drawImage(target, photo.Picture);
  }
  if (dimmed)
    painter.fillRect(frame, QColor(255, 255, 255, 150));
  painter.setPen(kCaption);
  painter.drawText(QRect(cell.left(), frame.bottom() + 2, cell.width(), captionHeight), Qt::AlignCenter, photo.Caption);
}

void TBookPageView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.fillRect(rect(), kTable);
  const QRect page = PageRect();
  painter.fillRect(page.translated(4, 4), QColor(40, 40, 40));
  painter.fillRect(page, kPaper);
  if (!Cover_)
    painter.fillRect(QRect(page.center().x(), page.top(), 1, page.height()), QColor(200, 200, 194));
  for (int n = 0; n < static_cast<int>(Photos_.size()); ++n) {
    const QRect cell = CellRect(n);
    DrawPhoto(painter, cell, Photos_[static_cast<size_t>(n)], Dragging_ && n == Pressed_);
    const bool chosen = !Cover_ && First_ + n == Selected_;
    // The photo's own cell is no target, just as a release there is no drop.
    const bool target = Dragging_ && n == Target_ && n != Pressed_;
    if (chosen || target) {
      painter.setPen(QPen(kChosen, target ? 4 : 2, target ? Qt::DashLine : Qt::SolidLine));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(cell.adjusted(-3, -3, 3, 3));
    }
  }
  if (hasFocus()) {
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
  }
}

void TBookPageView::mousePressEvent(QMouseEvent* event) {
  // Cover presses go to the base class, so Pressed_ stays -1 and the move and release handlers do
  // nothing either.
  if (event->button() != Qt::LeftButton || Cover_)
    return QWidget::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
  Pressed_ = CellAt(event->position().toPoint());
  PressPoint_ = event->position().toPoint();
  Dragging_ = false;
  if (Pressed_ >= 0)
    Select(First_ + Pressed_);
}

void TBookPageView::mouseMoveEvent(QMouseEvent* event) {
  if (Pressed_ < 0)
    return QWidget::mouseMoveEvent(event);
  const QPoint point = event->position().toPoint();
  // Below the desktop's drag distance the press remains a click, so a slight tremor of the hand
  // moves no photo.
  if (!Dragging_ && (point - PressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
    Dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
  }
  if (Dragging_) {
    Target_ = CellAt(point);
    update();
  }
}

void TBookPageView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || Pressed_ < 0)
    return QWidget::mouseReleaseEvent(event);
  // The state is copied and reset before the signal is emitted, because a receiver may call
  // ShowPhotos at once and replace the page. With First_ 4, dragging cell 0 onto cell 2 emits (4,
  // 6).
  const int from = Pressed_, to = Dragging_ ? CellAt(event->position().toPoint()) : -1;
  const bool dropped = Dragging_ && to >= 0 && to != from;
  Pressed_ = Target_ = -1;
  Dragging_ = false;
  unsetCursor();
  update();
  if (dropped)
    emit PhotoDropped(First_ + from, First_ + to);
}

void TBookPageView::keyPressEvent(QKeyEvent* event) {
  const int count = static_cast<int>(Photos_.size());
  if (Cover_ || count == 0)
    return QWidget::keyPressEvent(event);
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  const int current = Selected_ >= 0 ? Selected_ - First_ : -1;
  if (!ctrl && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
    const int step = event->key() == Qt::Key_Down ? 1 : -1;
    // Stays within the page: on the last photo Down changes nothing. With none chosen, either key
    // picks the first.
    Select(First_ + (current < 0 ? 0 : std::clamp(current + step, 0, count - 1)));
    return;
  }
  if (ctrl && Selected_ >= 0 && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
    // The new place is not limited to this page: Ctrl+Left on photo 0 emits (0, -1), so the
    // receiver must check the range.
    emit PhotoDropped(Selected_, Selected_ + (event->key() == Qt::Key_Right ? 1 : -1));
    return;
  }
  QWidget::keyPressEvent(event);
}

} // namespace quorvi::ui
