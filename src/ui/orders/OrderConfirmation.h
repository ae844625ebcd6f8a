#pragma once
// "Conferma ordine" from the order window: the confirmation of core with the report
// written and printed and the payment page opened through Qt, under the hourglass.
//
// Errors: a database error reaches the caller (the window shows it).
// Threading: GUI thread only; the mails are sent while the window waits.
#include "core/orders/ConfirmOrder.h"

namespace quorvi::ui {

orders::ConfirmResult ConfirmFromWindow(orders::OrderEditor& editor, const orders::SchoolReceipt& school);

} // namespace quorvi::ui
