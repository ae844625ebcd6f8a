#include "ui/orders/FramePicture.h"

#include <QPainter>

namespace quorvi::ui {

QImage PrintedPicture(const QImage& photo, orders::PrintSize size, orders::FrameMode mode, double position, QSize box) {
  if (photo.isNull() || box.isEmpty())
    return {};
  const orders::PixelRect paper = orders::PaperRect(photo.width(), photo.height(), size, mode, position);
  const QSize shown = QSize(paper.Width, paper.Height).scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(2, 2));
  QImage out(shown, QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter painter(&out);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const double scale = static_cast<double>(shown.width()) / paper.Width;
  // The photo lands where the paper's coordinates put it: cut for a crop, inside white
  // borders for the whole photo.
  painter.drawImage(QRectF(-paper.X * scale, -paper.Y * scale, photo.width() * scale, photo.height() * scale), photo);
  painter.setPen(QColor(120, 120, 120));
  painter.drawRect(0, 0, shown.width() - 1, shown.height() - 1);
  return out;
}

} // namespace quorvi::ui
