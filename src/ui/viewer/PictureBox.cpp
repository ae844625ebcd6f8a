/*
 * Shows a picture fitted to the widget, or enlarged around the same centre, and a note when there
 * is no picture to draw. PictureRect works out the target from picture, widget size and zoom, and
 * paintEvent draws there. Zoom_ stays between 1.0, which means fitted, and kMaxZoom.
 */
#include "ui/viewer/PictureBox.h"

#include "core/viewer/Thumbnail.h"
#include "ui/app/FontFinder.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>

namespace quorvi::ui {

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent) {
  // Qt does not clear the background under this attribute, so paintEvent must cover the whole
  // widget; its black fill does.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPictureBox::SetPicture(const QImage& picture) {
  Picture_ = picture;
  // A new picture starts fitted, whatever zoom the last one had.
  Zoom_ = 1.0;
  update();
}

void TPictureBox::SetNote(const QString& note) {
  Note_ = note;
  update();
}

QRect TPictureBox::PictureRect() const {
  if (Picture_.isNull())
    return {};
  const QRect box = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
  const viewer::TFit fit = viewer::FitInBox(Picture_.width(), Picture_.height(), box.width(), box.height());
  if (fit.Width <= 0 || fit.Height <= 0)
    return {};
  const QRect fitted(box.left() + fit.Placement.Left, box.top() + fit.Placement.Top, fit.Width, fit.Height);
  if (Zoom_ == 1.0)
    return fitted;
  // The result may reach beyond the widget: a fitted width of 200 at zoom 1.25 becomes 250, about
  // 25 more on either side.
  QRect zoomed(0, 0, static_cast<int>(fit.Width * Zoom_), static_cast<int>(fit.Height * Zoom_));
  zoomed.moveCenter(fitted.center());
  return zoomed;
}

void TPictureBox::ZoomIn() {
  if (Picture_.isNull())
    return;
  // Six steps from 1.0 give about 3.81; the seventh would give 4.77 and is held at 4.0.
  Zoom_ = std::min(kMaxZoom, Zoom_ * kZoomStep);
  update();
}

void TPictureBox::ZoomOut() {
  // The lower bound returns exactly 1.0, which the comparisons with 1.0 rely on.
  Zoom_ = std::max(1.0, Zoom_ / kZoomStep);
  update();
}

void TPictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (const QRect target = PictureRect(); !target.isEmpty()) {
    if (Zoom_ == 1.0) {
      painter.drawPixmap(target.topLeft(), Scaled_.At(Picture_, target.size(), devicePixelRatioF()));
    } else {
      // Enlarged past the box: only what shows is drawn.
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      painter.drawImage(target, Picture_);
    }
  } else if (!Note_.isEmpty()) {
    painter.setPen(QColor(170, 170, 170));
    painter.setFont(FindFont("Tahoma,Arial,Liberation Sans", 13));
    painter.drawText(rect().adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap, Note_);
  }
}

} // namespace quorvi::ui
