#pragma once
// One order being edited: its data sets over the identity database, the window's state
// fields, the order's life (open an order or create one, repair its mode, assign the
// first customer), the closed-order guard, customer notes and the page-leave rule.
//
// The data sets are what the window's grids show; the item editors hook their row events.
// Threading: the GUI thread only, like the database module.
#include "core/app/AppContext.h"
#include "core/db/DataSet.h"
#include "core/db/OrderMode.h"
#include "core/db/Tdm_Main.h"
#include "core/orders/OrderPrompts.h"
#include "core/orders/OrderSending.h"

#include <cstdint>
#include <string>
#include <utility>

namespace quorvi::orders {

// Pages of the order window, by tab tag.
enum OrderPage {
  kPagePrints = 0,
  kPagePhotoBook = 1,
  kPagePhotoLists = 2,
  kPageSpecial = 3,
  kPageVideos = 4,
  kPageAccessories = 5,
  kPageSummary = 6,
  kPageGeneralData = 7,
};

inline constexpr size_t kMaxNoteLength = 128; // characters

struct OrderState {
  int CurrentPage = -1;
  std::string LastPrintFormat, LastPrintFormatName;
  double LastPrintPrice = 0.0;
  bool InsertingPrint = false, InsertingSpecial = false, InsertingListPhoto = false;
  std::string DeletedKey;
  double ShipCost = 0.0;
  double CashOnDeliveryFee = 0.0;
  db::OrderMode FormOrderMode;
};

class OrderSession {
public:
  // Reads the shipping cost of the shared list and the cash-on-delivery fee setting.
  OrderSession(db::Tdm_Main& module, const app::AppContext& context, IOrderPrompts& prompts);

  // Opens the order with this code, or creates a new one for -1; the order row, its
  // customer and every item data set are open afterwards.
  void OpenOrder(int64_t code);
  int64_t OrderCode() const { return OrderCode_; }
  bool Closed() const;
  // Closed, or on its way to the studio (its sending is recorded): nothing may change.
  bool Locked() const { return Closed() || Sending_ != SendingState::None; }
  SendingState Sending() const { return Sending_; }
  // Reads the order's sending record again.
  void RefreshSending();

  // True while the order is open; on a closed or frozen order shows why it cannot change.
  bool GuardOpenOrder();

  // The order's customer (ANAGRAFICA.CODICE), -1 when none.
  int64_t Customer() const;
  // After the customer window returned OK with `chosen`; committed.
  void ChangeCustomer(int64_t chosen);
  // The note of the summary page, committed; false on a closed order. Longer texts are
  // cut to kMaxNoteLength characters.
  bool SetCustomerNote(const std::string& note);

  // The page-leave rule: false when the page stays (the same tab, or a pending row of
  // the page being left failed its checks); the order row is refreshed for pages 6 and 7.
  bool ShowPage(int page);
  // Tabs shown for the identity and service options; the page the window opens on.
  bool PageVisible(int page) const;
  int StartPage() const;

  void RefreshOrder();
  void RefreshFavourites();
  // After a change to the membership flags of the favourites of one proof key: only
  // their rows are read again, since neither the checked filter nor the key order moves.
  void RefreshFavourite(const std::string& key);
  void Commit() { Module_.CommitRetaining(); }
  // The module's unit of work (db::Tdm_Main::Apply).
  template <typename Work> decltype(auto) Apply(Work&& work) { return Module_.Apply(std::forward<Work>(work)); }

  db::DataSet& Ordini() { return Ordini_; }
  db::DataSet& Foto() { return Foto_; } // the checked favourites
  db::DataSet& Stampe() { return Stampe_; }
  db::DataSet& Special() { return Special_; }
  db::DataSet& FotoLibri() { return FotoLibri_; }
  db::DataSet& FotoL() { return FotoL_; }
  db::DataSet& ListaFoto() { return ListaFoto_; }
  db::DataSet& Video() { return Video_; }
  db::DataSet& Accessori() { return Accessori_; }
  db::DataSet& Anagrafica() { return Anagrafica_; }
  // The item data set of pages 0-5, nullptr for the others.
  db::DataSet* PageData(int page);

  OrderState& State() { return State_; }
  const OrderState& State() const { return State_; }
  db::Tdm_Main& Module() { return Module_; }
  const app::AppContext& Context() const { return Context_; }
  IOrderPrompts& Prompts() { return Prompts_; }

private:
  void OpenItems();

  db::Tdm_Main& Module_;
  const app::AppContext& Context_;
  IOrderPrompts& Prompts_;
  int64_t OrderCode_ = -1;
  SendingState Sending_ = SendingState::None;
  OrderState State_;
  db::DataSet Ordini_, Foto_, Stampe_, Special_, FotoLibri_, FotoL_, ListaFoto_, Video_, Accessori_, Anagrafica_;
};

} // namespace quorvi::orders
