#pragma once
// The order window's core: one order over the identity database, split by what it
// handles. The window shows the session's data sets in its grids (their change notices
// say what changed), calls the editors' actions from its buttons, and answers what they
// ask through IOrderPrompts.
//
// Errors: a failing statement raises SQLite::Exception out of the action (the data set
// stays as the error left it); the window catches it before it reaches the event loop.
// Threading: the GUI thread only. The editor must not outlive the database module.
#include "core/orders/AccessoryEditor.h"
#include "core/orders/OrderSession.h"
#include "core/orders/OrderSummary.h"
#include "core/orders/PaymentPage.h"
#include "core/orders/PhotoBookEditor.h"
#include "core/orders/PhotoListEditor.h"
#include "core/orders/PrintsEditor.h"
#include "core/orders/VideoEditor.h"

#include <optional>
#include <string>

namespace quorvi::orders {

class OrderEditor {
public:
  OrderEditor(db::Tdm_Main& module, const app::AppContext& context, IOrderPrompts& prompts);

  // Opens the order with this code, or a new one for -1 (OrderCode() then gives its
  // code). An open order takes the current shipping cost of its mode, and a card mode
  // below 25.00 falls back to mode 1.
  void OpenOrder(int64_t code);
  int64_t OrderCode() const { return Session_.OrderCode(); }

  // "Paga" and card confirmation: the payment page of this order through the opener;
  // the message to show when the gateway address is refused.
  std::optional<std::string> OpenPaymentPage(const UrlOpener& opener);

  OrderSession& Session() { return Session_; }
  PrintsEditor& Prints() { return Prints_; }
  PhotoBookEditor& Book() { return Book_; }
  PhotoListEditor& Lists() { return Lists_; }
  VideoEditor& Videos() { return Videos_; }
  AccessoryEditor& Accessories() { return Accessories_; }
  OrderSummary& Summary() { return Summary_; }

private:
  OrderSession Session_;
  PrintsEditor Prints_;
  PhotoBookEditor Book_;
  PhotoListEditor Lists_;
  VideoEditor Videos_;
  AccessoryEditor Accessories_;
  OrderSummary Summary_;
};

} // namespace quorvi::orders
