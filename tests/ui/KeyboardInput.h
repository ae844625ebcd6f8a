#pragma once
// Keys as a keyboard sends them: to whatever has the focus, the release to whatever has
// it after the press (nothing, after a window the press opened has closed).
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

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

} // namespace quorvi::test
