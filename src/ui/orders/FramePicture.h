#pragma once
// Pictures of a print of a sized format: the print as it will come out (the crop, or the
// whole photo on white paper), for the order report's lines.
//
// Threading: any thread; QImage and QPainter on images only.
#include "core/orders/PrintFrame.h"

#include <QImage>
#include <QSize>

namespace quorvi::ui {

// The print as it comes out, fitted in `box` keeping the print's shape, with a thin
// outline; null for a null photo.
QImage PrintedPicture(const QImage& photo, orders::PrintSize size, orders::FrameMode mode, double position, QSize box);

} // namespace quorvi::ui
