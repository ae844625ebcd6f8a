#pragma once
// Saves a widget as drawn into the build tree, for people to look at.
#include <QDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace quorvi::test {

inline void SaveScreenshot(QWidget& widget, const QString& name) {
  const QString folder = QStringLiteral(QUORVI_BINARY_DIR "/screenshots");
  QDir().mkpath(folder);
  EXPECT_TRUE(widget.grab().save(folder + "/" + name + ".png")) << name.toStdString();
}

} // namespace quorvi::test
