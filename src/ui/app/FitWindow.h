#pragma once
// A window's size on a default desktop, grown where its texts need more: a larger
// font, 200 %, another language. Wrapped texts count at the window's width, which the
// minimum a layout gives a window leaves out.
//
// Threading: GUI thread only.
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace quorvi::ui {

inline void ResizeToFit(QWidget& window, QSize nominal) {
  QSize size = nominal.expandedTo(window.minimumSizeHint());
  if (QLayout* layout = window.layout(); layout && layout->hasHeightForWidth())
    size.setHeight(std::max(size.height(), layout->totalHeightForWidth(size.width())));
  window.resize(size);
}

} // namespace quorvi::ui
