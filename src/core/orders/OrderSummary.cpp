/*
 * Turns the counts on the order row into readiness texts and keeps the delivery-and-payment mode
 * in step with the goods total. ChooseMode stores the mode in the session's FormOrderMode and then
 * on the order row; posting that row leads through the AfterPost hook to ApplyCardThreshold, which
 * may call ChooseMode again with the shop-and-transfer mode. The readiness and mode text functions
 * keep no state, and the class holds just a reference to the session, which must outlive it.
 */
#include "core/orders/OrderSummary.h"

#include "core/db/OrderColumns.h"
#include "core/files/Translatable.h"
#include "core/orders/Money.h"
#include "core/orders/OrderTexts.h"

namespace quorvi::orders {
namespace {

Readiness CountReady(const db::RowSet& order, const char* column, const char* notReady) {
  if (order.Get(column).AsInteger() > 0)
    return {true, texts::kReady};
  return {false, notReady};
}

constexpr const char* kShipping = QUORVI_TR_NOOP("Core", "Spedizione tramite corriere o servizio postale");
constexpr const char* kShop = QUORVI_TR_NOOP("Core", "Ritiro in negozio");
constexpr const char* kTransfer = QUORVI_TR_NOOP("Core", "Bonifico anticipato");
constexpr const char* kCard = QUORVI_TR_NOOP("Core", "Carta di credito");

// Indexed by the stored number of the mode, so the order of the rows must follow db::OrderMode.
// Row 0 is the blank one that ModeInfo hands out for a mode that is no choice.
const DeliveryMode kModes[] = {
    {"", "", "", ""},
    {QUORVI_TR_NOOP("Core", "Ritiro in negozio e pagamento con Bonifico"),
     QUORVI_TR_NOOP(
         "Core",
         "Scegli questo per ritirare presso il negozio e risparmiare le spese di spedizione.\nPagamento anticipato "
         "tramite bonifico bancario."),
     kShop, kTransfer},
    {QUORVI_TR_NOOP("Core", "Spedizione e pagamento Contrassegno"),
     QUORVI_TR_NOOP(
         "Core",
         "Spedizione tramite corriere o servizio postale. Costo della spedizione %s\nIl pagamento sarà effettuato al "
         "corriere all'atto della consegna. Costo Contrassegno: %s"),
     kShipping, QUORVI_TR_NOOP("Core", "Contrassegno")},
    {QUORVI_TR_NOOP("Core", "Spedizione e pagamento con Bonifico"),
     QUORVI_TR_NOOP(
         "Core",
         "Spedizione tramite corriere o servizio postale. Costo della spedizione %s\nPagamento anticipato tramite "
         "bonifico bancario."),
     kShipping, kTransfer},
    {QUORVI_TR_NOOP("Core", "Ritiro in negozio e pagamento con Carta di Credito"),
     QUORVI_TR_NOOP(
         "Core",
         "Scegli questo per ritirare presso il negozio e risparmiare le spese di spedizione.\nPagamento anticipato "
         "tramite Carta di Credito."),
     kShop, kCard},
    {QUORVI_TR_NOOP("Core", "Spedizione e pagamento con Carta di Credito"),
     QUORVI_TR_NOOP("Core", "Spedizione tramite corriere o servizio postale. Costo della spedizione %s\nPagamento "
                            "anticipato tramite Carta "
                            "di Credito."),
     kShipping, kCard},
};

} // namespace

Readiness PrintsReadiness(const db::RowSet& order) {
  return CountReady(order, db::col::kTotStampe, texts::kNoPhotoSelected);
}

Readiness SpecialReadiness(const db::RowSet& order) {
  return CountReady(order, db::col::kTotSpeciali, texts::kNoPhotoSelected);
}

Readiness VideoReadiness(const db::RowSet& order) {
  return CountReady(order, db::col::kTotVideo, texts::kNoVideo);
}

Readiness AccessoryReadiness(const db::RowSet& order) {
  return CountReady(order, db::col::kTotAccessori, texts::kNoAccessory);
}

// A list that asks for no photos is ready at once, since 0 listed reaches a count of 0. With 12
// wanted and 9 listed the text is "Mancano 3 foto".
Readiness PhotoListReadiness(const db::RowSet& order, int photoListCount, const IOrderPrompts* prompts) {
  const int64_t listed = order.Get(db::col::kTotLista).AsInteger();
  if (listed >= photoListCount)
    return {true, texts::kReady};
  return {false, texts::FormatText(TextIn(prompts, texts::kPhotosMissing), {std::to_string(photoListCount - listed)})};
}

Readiness PhotoBookReadiness(int photos, int required, bool hasCover, const IOrderPrompts* prompts) {
  // The test for at least one photo keeps 0 of 0, where no book is chosen, from counting as ready.
  if (photos == required && photos >= 1 && hasCover)
    return {true, texts::kReady};
  // With 18 photos of 24 and no cover the text gets three lines: "Foto libro composto di 24 foto",
  // "Mancano ancora 6" and "Foto di copertina mancante".
  std::string text;
  if (photos + required == 0)
    text = TextIn(prompts, texts::kNoBook);
  if (photos < required)
    text += texts::FormatText(TextIn(prompts, texts::kBookPhotosMissing),
                              {std::to_string(required), std::to_string(required - photos)});
  if (!hasCover) {
    if (!text.empty())
      text += "\n";
    text += TextIn(prompts, texts::kNoCover);
  }
  return {false, text};
}

const DeliveryMode& ModeInfo(db::OrderMode mode) {
  return kModes[mode.IsChoice() ? mode.Stored() : 0];
}

// Both costs are passed whatever the mode; FormatText ignores surplus arguments, so a text with
// one "%s" takes just the shipping cost and one without takes neither.
std::string ModeDescription(db::OrderMode mode, double shipCost, double cashOnDeliveryFee) {
  return texts::FormatText(ModeInfo(mode).Description, {FormatEuro(shipCost), FormatEuro(cashOnDeliveryFee)});
}

bool CardModesAvailable(double goodsTotal) {
  return Cents(goodsTotal) >= kCardThresholdCents;
}

OrderSummary::OrderSummary(OrderSession& session) : Session_(session) {
  // The handler keeps this object's address, so the summary has to stay in place and alive as long
  // as the order row can be posted.
  Session_.Ordini().Events.AfterPost = [this](db::RowSet&) { ApplyCardThreshold(); };
}

void OrderSummary::ChooseMode(db::OrderMode mode) {
  OrderState& state = Session_.State();
  db::DataSet& order = Session_.Ordini();
  // A frozen order keeps the mode its stored message was sent with.
  if (Session_.Sending() != SendingState::None)
    return;
  // Set before the row is posted, because the post runs ApplyCardThreshold, which reads this
  // field. When the fallback itself comes through here, the field already holds the transfer mode,
  // so the nested call returns false and the recursion ends.
  state.FormOrderMode = mode;
  if (Session_.Closed() || order.IsEmpty())
    return;
  // The mode and its two costs go into one unit of work, since a new mode beside the old costs
  // would give a wrong total.
  Session_.Apply([&] {
    if (!order.Edit())
      return;
    order.Set(db::col::kOrderMode, mode.Stored());
    // A mode without shipping or cash on delivery writes 0.0, which clears the amount left by the
    // mode before.
    order.Set(db::col::kShippingCost, mode.Ships() ? state.ShipCost : 0.0);
    order.Set(db::col::kPayCash, mode.CashOnDelivery() ? state.CashOnDeliveryFee : 0.0);
    order.Post();
  });
}

bool OrderSummary::CardModesEnabled() const {
  return CardModesAvailable(Session_.Ordini().Get(db::col::kImportoTotale).AsFloat());
}

// Example: a card mode is chosen with goods at 26.00 and a removed item brings them to 19.00; the
// next post of the order row switches to shop and transfer and tells the customer. A locked order
// keeps its card mode.
bool OrderSummary::ApplyCardThreshold() {
  if (CardModesEnabled() || !Session_.State().FormOrderMode.IsCard() || Session_.Locked())
    return false;
  ChooseMode(db::OrderMode::ShopTransfer);
  IOrderPrompts& prompts = Session_.Prompts();
  prompts.ShowMessage(texts::FormatText(prompts.Text(texts::kCardModeWithdrawn),
                                        {prompts.Text(ModeInfo(db::OrderMode::ShopTransfer).Caption)}));
  return true;
}

bool OrderSummary::DeliveryAddressShown() const {
  return Session_.State().FormOrderMode.Ships();
}

std::string OrderSummary::MailNoticeLine() const {
  return Session_.State().FormOrderMode.IsCard()
             ? QUORVI_TR_NOOP(
                   "Core",
                   "una mail di conferma e sarà reindirizzato sulla pagina web per il pagamento su Server Sicuro di "
                   "Banca Sella.")
             : QUORVI_TR_NOOP("Core", "una mail di conferma con le indicazioni per effettuare il pagamento.");
}

bool OrderSummary::ConfirmEnabled() const {
  const app::AppContext& context = Session_.Context();
  return context.PriceListsOk && !context.OrdersSuspended && !Session_.Closed();
}

} // namespace quorvi::orders
