#pragma once
// Opening addresses and files with the desktop's programs (browser, PDF viewer), through
// one replaceable function so that tests can stand in for a desktop without them.
//
// Threading: GUI thread only.
#include <QUrl>

#include <functional>

namespace quorvi::ui {

// QDesktopServices::openUrl unless replaced; false when nothing opened the address.
std::function<bool(const QUrl&)>& DesktopOpenUrl();

} // namespace quorvi::ui
