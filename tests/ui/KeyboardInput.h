#pragma once
// Keys as a keyboard sends them: to whatever has the focus, the release to whatever has
// it after the press (nothing, after a window the press opened has closed).
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace quorvi::test {

inline void Key(int key, Qt::KeyboardModifiers modifiers = {}) {
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr) << "nothing has the focus";
  QTest::keyPress(focus, static_cast<Qt::Key>(key), modifiers);
  if (QWidget* after = QApplication::focusWidget())
    QTest::keyRelease(after, static_cast<Qt::Key>(key), modifiers);
}

// Typed into whatever has the focus.
inline void Type(const QString& text) {
  ASSERT_NE(QApplication::focusWidget(), nullptr) << "nothing has the focus";
  QTest::keyClicks(QApplication::focusWidget(), text);
}

// What a window manager does for a window that opens, or that a dialog over it gives
// back: it becomes the active one. Offscreen does not always do it; then the keyboard
// is handed to the window directly.
inline void Activate(QWidget& window) {
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window, 1000) || QApplication::activeWindow() != &window)
    QApplication::setActiveWindow(&window);
}

// The widgets Tab visits from the focus, in order, until it comes back round.
inline std::vector<QWidget*> TabRound(int limit = 40) {
  std::vector<QWidget*> visited{QApplication::focusWidget()};
  for (int i = 0; i < limit; ++i) {
    Key(Qt::Key_Tab);
    if (QApplication::focusWidget() == visited.front())
      break;
    // A label's link takes the focus in two steps: the label, then its link.
    if (QApplication::focusWidget() != visited.back())
      visited.push_back(QApplication::focusWidget());
  }
  return visited;
}

} // namespace quorvi::test
