#pragma once
// A picture kept at the screen's pixels for one size in widget units (twice as many at
// 200 %), scaled once for as long as the picture, the size and the screen stay.
//
// Threading: GUI thread only.
#include <QImage>
#include <QPixmap>

namespace quorvi::ui {

class TScaledPicture {
public:
  const QPixmap& At(const QImage& picture, const QSize& size, qreal ratio) {
    if (Key_ != picture.cacheKey() || Scaled_.devicePixelRatio() != ratio ||
        Scaled_.deviceIndependentSize() != QSizeF(size)) {
      Scaled_ = QPixmap::fromImage(picture.scaled(size * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
      Scaled_.setDevicePixelRatio(ratio);
      Key_ = picture.cacheKey();
    }
    return Scaled_;
  }

private:
  QPixmap Scaled_;
  qint64 Key_ = 0;
};

} // namespace quorvi::ui
