/*
 * Gathers the payee's account, the amount in cents and the order number into one transfer record,
 * which files::EpcPayload turns into the code's content.
 */
#include "core/orders/PaymentCode.h"

#include "core/files/EpcPayload.h"
#include "core/orders/Money.h"

#include <cmath>

namespace quorvi::orders {

std::optional<std::string> OrderPaymentPayload(const std::optional<app::SepaPayee>& payee, db::OrderMode mode,
                                               double totalToPay, const std::string& orderNumber) {
  // Must come before Cents, since a total that is not finite has no value in cents.
  if (!payee || !mode.IsBankTransfer() || !std::isfinite(totalToPay) || orderNumber.empty())
    return std::nullopt;
  files::EpcTransfer transfer;
  transfer.Bic = payee->Bic;
  transfer.Name = payee->Name;
  transfer.Iban = payee->Iban;
  transfer.AmountCents = Cents(totalToPay);
  transfer.Text = orderNumber;
  return files::EpcPayload(transfer);
}

} // namespace quorvi::orders
