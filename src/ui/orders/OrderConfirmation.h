#pragma once
// "Conferma ordine" from the order window: the confirmation of core with the report
// written and printed and the payment page opened through Qt, under the hourglass.
//
// Errors: a database error reaches the caller (the window shows it).
// Threading: GUI thread only; the mails are sent on a worker thread while the windows
// stay painted.
#include "core/orders/ConfirmOrder.h"

class QWidget;

namespace quorvi::ui {

// Opens the address in the browser; when none opens, puts it on the clipboard.
bool OpenInBrowser(const std::string& url);

// `parent`: the window the sending window opens over.
orders::ConfirmResult ConfirmFromWindow(QWidget* parent, orders::OrderEditor& editor,
                                        const orders::SchoolReceipt& school);

} // namespace quorvi::ui
