#pragma once
// One mail sent on a worker thread while a small window says what is being sent: the
// windows stay painted, nothing else can be started (the window is modal), and
// "Annulla" stops the send until the message has been handed over to the server.
//
// Threading: called on the GUI thread; `accepted` runs there too, with the send waiting.
#include "core/orders/ConfirmOrder.h"

class QWidget;

namespace quorvi::ui {

net::SendOutcome RunMailSend(QWidget* parent, const std::string& what, const orders::MailSend& send,
                             const std::function<void()>& accepted);

} // namespace quorvi::ui
