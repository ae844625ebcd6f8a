#pragma once
// The hourglass while a window waits on the server or the disk; the previous cursor
// comes back however the scope ends.
//
// Threading: GUI thread only.
#include <QGuiApplication>

namespace quorvi::ui {

class TWaitCursor {
public:
  TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

} // namespace quorvi::ui
