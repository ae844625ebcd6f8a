#include "ui/viewer/PictureBox.h"

#include "core/viewer/Thumbnail.h"
#include "ui/app/FontFinder.h"

#include <QPainter>

namespace quorvi::ui {

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPictureBox::SetPicture(const QImage& picture) {
  Picture_ = picture;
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
  return QRect(box.left() + fit.Placement.Left, box.top() + fit.Placement.Top, fit.Width, fit.Height);
}

void TPictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (const QRect target = PictureRect(); !target.isEmpty()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, Picture_);
  } else if (!Note_.isEmpty()) {
    painter.setPen(QColor(170, 170, 170));
    painter.setFont(FindFont("Tahoma,Arial,Liberation Sans", 13));
    painter.drawText(rect().adjusted(10, 10, -10, -10), Qt::AlignCenter | Qt::TextWordWrap, Note_);
  }
}

} // namespace quorvi::ui
