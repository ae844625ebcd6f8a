#pragma once
// Totals, readiness, the delivery-and-payment modes and the card threshold of an order:
// what the summary and general-data pages show and what choosing a mode writes.
#include "core/db/OrderMode.h"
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
// The texts the two below compose are in the user's language through `prompts`, Italian
// without.
Readiness PhotoListReadiness(const db::RowSet& order, int photoListCount, const IOrderPrompts* prompts = nullptr);
// photos = book photos, required = NUMEROFOTO.
Readiness PhotoBookReadiness(int photos, int required, bool hasCover, const IOrderPrompts* prompts = nullptr);

// The fixed texts of a delivery-and-payment mode; empty for the school's.
struct DeliveryMode {
  const char* Caption;
  const char* Description; // "%s": shipping cost, then cash-on-delivery fee
  const char* DeliveryText;
  const char* PaymentText;
};
const DeliveryMode& ModeInfo(db::OrderMode mode);
// A mode's description label with the costs filled in ("€ #,##0.00").
std::string ModeDescription(db::OrderMode mode, double shipCost, double cashOnDeliveryFee);

// Card modes are offered from 25.00 euro of goods (IMPORTOTOTALE).
bool CardModesAvailable(double goodsTotal);

class OrderSummary {
public:
  // Hooks the order row: after each post the card threshold is applied.
  explicit OrderSummary(OrderSession& session);

  // A mode's radio button became checked: remembers it and, on an open order, writes
  // ORDERMODE, SHIPPINGCOST and PAYCASH (the database then updates TOTALESPESE).
  void ChooseMode(db::OrderMode mode);
  // Below 25.00 a chosen card mode falls back to shop and transfer; true when that happened.
  bool ApplyCardThreshold();
  bool CardModesEnabled() const;
  // Whether the delivery address is asked for in the current mode (one that ships).
  bool DeliveryAddressShown() const;
  // The second line of the summary's mail notice.
  std::string MailNoticeLine() const;
  // "Conferma ordine": an open order, current price lists, orders not suspended.
  bool ConfirmEnabled() const;

private:
  OrderSession& Session_;
};

} // namespace quorvi::orders
