/*
 * Holds the opener in a static and returns it by reference, so assigning to it replaces it for
 * later calls.
 */
#include "ui/app/DesktopOpen.h"

#include <QDesktopServices>

namespace quorvi::ui {

std::function<bool(const QUrl&)>& DesktopOpenUrl() {
  static std::function<bool(const QUrl&)> open = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  return open;
}

} // namespace quorvi::ui
