// The main window's ways to the follow-up windows: the order history, the payment
// confirmation, the help and the information window.
#include "ui/main/MainWindow.h"

#include "ui/app/Aiuto.h"
#include "ui/app/MsgBox.h"
#include "ui/followup/ConfirmPayment.h"
#include "ui/followup/OrderHistory.h"
#include "ui/info/About.h"

namespace quorvi::ui {

void TForm_Main::btnGestioneOrdiniClick() {
  int64_t order = 0;
  if (ShowOrderHistory(Dm_, Context_, order, this) == mrOk)
    RunOrderWindow(order);
}

void TForm_Main::btnConfermaPagamentoClick() {
  ShowConfirmPayment(Dm_, Context_, this);
}

void TForm_Main::btnAiutoClick() {
  ShowAiuto(Context_, this);
}

void TForm_Main::ShowInformation(bool updatesPage) {
  // The window re-prices the open orders itself after new price lists; nothing in it
  // opens or closes an order.
  ShowAbout(Context_, Dm_, this, updatesPage, this, [this] { EndForUpdate(); });
}

} // namespace quorvi::ui
