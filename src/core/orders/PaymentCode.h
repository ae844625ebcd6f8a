#pragma once
// The payment code of an order paid by bank transfer: an EPC QR code (files/EpcPayload.h)
// with the studio's account, the amount the customer pays and the order number as the
// transfer's reason, so that a banking app fills in the transfer by itself. The receipt
// mail carries it as a picture and the order report prints it.
#include "core/app/SepaPayee.h"
#include "core/db/OrderMode.h"

#include <optional>
#include <string>

namespace quorvi::orders {

// Nullopt for a mode not paid by transfer, without a valid account, or for a total that
// no transfer can carry (nothing to pay, not a number).
std::optional<std::string> OrderPaymentPayload(const std::optional<app::SepaPayee>& payee, db::OrderMode mode,
                                               double totalToPay, const std::string& orderNumber);

// Pixels per module of the code in mails: a little over 5 cm on a phone's screen.
inline constexpr int kMailQrScale = 5;

} // namespace quorvi::orders
