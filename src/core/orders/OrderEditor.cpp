/*
 * Ties one order session to the editors that work on it. They all hold the same Session_, so
 * opening an order there changes what each of them sees.
 */
#include "core/orders/OrderEditor.h"

#include "core/db/CustomerColumns.h"
#include "core/db/OrderColumns.h"

namespace quorvi::orders {

OrderEditor::OrderEditor(db::Tdm_Main& module, const app::AppContext& context, IOrderPrompts& prompts)
    : Session_(module, context, prompts), Prints_(Session_), Book_(Session_), Lists_(Session_), Videos_(Session_),
      Accessories_(Session_), Summary_(Session_) {
  Videos_.FillTable();
  Accessories_.FillTable();
}

void OrderEditor::OpenOrder(int64_t code) {
  Session_.OpenOrder(code);
  const db::OrderMode mode = Session_.State().FormOrderMode;
  // A locked order keeps its stored mode. Otherwise the mode is chosen first, and the card
  // threshold is applied to the result.
  if (mode.IsChoice() && !Session_.Locked()) {
    Summary_.ChooseMode(mode);
    Summary_.ApplyCardThreshold();
  }
}

std::optional<std::string> OrderEditor::OpenPaymentPage(const UrlOpener& opener) {
  db::DataSet& order = Session_.Ordini();
  db::DataSet& customer = Session_.Anagrafica();
  // The qualifier is needed: inside the class the plain name finds this method, not the free
  // function.
  return orders::OpenPaymentPage(Session_.Context().Settings, customer.Get(db::col::kNome).AsString(),
                                 customer.Get(db::col::kCognome).AsString(), order.Get(db::col::kTotaleSpese).AsFloat(),
                                 order.Get(db::col::kNumOrdine).AsString(), opener);
}

} // namespace quorvi::orders
