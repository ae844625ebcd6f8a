#pragma once
// Messages other windows post to the main window to drop and renew its server
// connection, after the connection mode was changed.
#include <QEvent>

namespace quorvi::ui {

inline constexpr QEvent::Type MsgFtpConnect = static_cast<QEvent::Type>(1124);
inline constexpr QEvent::Type MsgFtpDisconnect = static_cast<QEvent::Type>(1125);

} // namespace quorvi::ui
