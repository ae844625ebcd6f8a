#pragma once
// The hourglass while a window waits on the server or the disk; the previous cursor
// comes back however the scope ends.
//
// Threading: GUI thread only.
#include <QCursor>
#include <QGuiApplication>

namespace quorvi::ui {

class TWaitCursor {
public:
  TWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~TWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
  TWaitCursor(const TWaitCursor&) = delete;
  TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// A question asked while the hourglass is up shows the arrow over its box.
class TArrowWhileAsking {
public:
  TArrowWhileAsking() : Pushed_(QGuiApplication::overrideCursor() != nullptr) {
    if (Pushed_)
      QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  }
  ~TArrowWhileAsking() {
    if (Pushed_)
      QGuiApplication::restoreOverrideCursor();
  }
  TArrowWhileAsking(const TArrowWhileAsking&) = delete;
  TArrowWhileAsking& operator=(const TArrowWhileAsking&) = delete;

private:
  bool Pushed_;
};

} // namespace quorvi::ui
