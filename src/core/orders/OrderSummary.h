#pragma once
// Totals, readiness, the delivery-and-payment modes and the card threshold of an order:
// what the summary and general-data pages show and what choosing a mode writes.
#include "core/db/RowSet.h"
#include "core/orders/OrderSession.h"

#include <string>

namespace quorvi::orders {

inline constexpr long long kCardThresholdCents = 2500; // card payment from 25.00 euro

struct Readiness {
  bool Ready = false;
  std::string Text;
};

// The readiness statuses of the summary page, from the order row's counts.
Readiness PrintsReadiness(const db::RowSet& order);
Readiness SpecialReadiness(const db::RowSet& order);
Readiness VideoReadiness(const db::RowSet& order);
Readiness AccessoryReadiness(const db::RowSet& order);
Readiness PhotoListReadiness(const db::RowSet& order, int photoListCount);
// photos = book photos, required = NUMEROFOTO.
Readiness PhotoBookReadiness(int photos, int required, bool hasCover);

// The fixed texts of a delivery-and-payment mode (1-5).
struct DeliveryMode {
  const char* Caption;
  const char* Description; // "%s": shipping cost, then cash-on-delivery fee
  const char* DeliveryText;
  const char* PaymentText;
  bool Ships;
  bool CashOnDelivery;
  bool Card;
};
const DeliveryMode& ModeInfo(int mode);
inline bool IsCardMode(int mode) {
  return mode == 4 || mode == 5;
}
// A mode's description label with the costs filled in ("€ #,##0.00").
std::string ModeDescription(int mode, double shipCost, double cashOnDeliveryFee);

// Card modes are offered from 25.00 euro of goods (IMPORTOTOTALE).
bool CardModesAvailable(double goodsTotal);

class OrderSummary {
public:
  // Hooks the order row: after each post the card threshold is applied.
  explicit OrderSummary(OrderSession& session);

  // A mode's radio button became checked: remembers it and, on an open order, writes
  // ORDERMODE, SHIPPINGCOST and PAYCASH (the database then updates TOTALESPESE).
  void ChooseMode(int mode);
  // Below 25.00 a chosen card mode falls back to mode 1; true when that happened.
  bool ApplyCardThreshold();
  bool CardModesEnabled() const;
  // Whether the delivery address is asked for in the current mode (2, 3, 5).
  bool DeliveryAddressShown() const;
  // The second line of the summary's mail notice.
  std::string MailNoticeLine() const;
  // "Conferma ordine": an open order, current price lists, orders not suspended.
  bool ConfirmEnabled() const;

private:
  OrderSession& Session_;
};

} // namespace quorvi::orders
