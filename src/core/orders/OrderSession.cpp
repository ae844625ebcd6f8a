/*
 * Holds the order being edited: data sets for the order row, its items, its customer and the
 * favourites, together with the page and charges the editor works with. OpenOrder binds them all
 * to one order code, and the order row must be loaded first because the mode, the customer and the
 * sending state are read from it. Changes made through the module bypass the data sets, so a
 * refresh follows them. Leaving an item page posts its pending edit first.
 */
#include "core/orders/OrderSession.h"

#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/db/Refresh.h"
#include "core/orders/ItemRows.h"
#include "core/orders/OrderTexts.h"
#include "core/orders/PriceList.h"

namespace quorvi::orders {
// Module, context and prompts are kept for the whole session and must outlive it.
OrderSession::OrderSession(db::Tdm_Main& module, const app::AppContext& context, IOrderPrompts& prompts)
    : Module_(module), Context_(context), Prompts_(prompts),
      Ordini_(module.SQLite3Con(), "Select * From ORDINI where CODICE = :CODICE;"),
      Foto_(module.SQLite3Con(), "Select * From PREFERITE where CHECKED = 1 Order by CHIAVE;"),
      Stampe_(module.SQLite3Con(), "Select * from STAMPE where CODORDINE = :CODORDINE order by CHIAVE;"),
      Special_(module.SQLite3Con(), "Select * from SPECIAL where CODORDINE = :CODORDINE order by CHIAVE;"),
      FotoLibri_(module.SQLite3Con(), "Select * From FOTOLIBRI Where CODORDINE = :CODORDINE;"),
      // A book put in order in its preview keeps that order; photos added since follow.
      FotoL_(module.SQLite3Con(),
             "Select * From FOTOL Where CODFOTOLIBRO = :CODFOTOLIBRO Order by POSIZIONE IS NULL, POSIZIONE, FOTO;"),
      ListaFoto_(module.SQLite3Con(), "select * from LISTAFOTO where CODORDINE = :CODORDINE order by FOTO;"),
      Video_(module.SQLite3Con(), "SELECT * FROM VIDEO where CODORDINE = :CODORDINE order by SERVIZIO;"),
      Accessori_(module.SQLite3Con(), "SELECT * FROM ACCESSORI where CODORDINE = :CODORDINE order by CODACCESSORIO;"),
      Anagrafica_(module.SQLite3Con(), "SELECT * FROM ANAGRAFICA WHERE CODICE = :CODICE;") {
  State_.ShipCost = ReadShippingCosts(context.PriceListPath(files::kSharedList)).ShipCost;
  State_.CashOnDeliveryFee = context.Settings.CashOnDeliveryFee;
  // The favourites' select has no parameter, so it can open at once; the other sets wait for
  // OpenOrder to give them their code.
  Foto_.Open();
}

void OrderSession::OpenOrder(int64_t code) {
  // -1 asks for a new order; any other value is taken as the code of an existing one.
  OrderCode_ = code == -1 ? Module_.CreateOrder() : code;
  Ordini_.SetParam("CODICE", OrderCode_);
  Ordini_.Refresh();
  // A null mode means that none was ever stored. The default is written through the module, so the
  // row must be read again before the mode is taken from it below.
  if (!Ordini_.IsEmpty() && Ordini_.Get(db::col::kOrderMode).IsNull()) {
    Module_.SetOrderMode(OrderCode_, db::OrderMode::Initial(Context_.OrderMode));
    Ordini_.Refresh();
  }
  State_.FormOrderMode = db::OrderMode::FromStored(Ordini_.Get(db::col::kOrderMode).AsInteger());
  if (!Ordini_.IsEmpty() && Ordini_.Get(db::col::kCliente).IsNull()) {
    const db::FirstCustomerResult first = Module_.FirstCustomer();
    // With no customer on file the order stays without one, and Customer() then answers -1.
    if (!first.Empty) {
      Module_.SetOrderCustomer(OrderCode_, first.Code);
      Ordini_.Refresh();
    }
  }
  Anagrafica_.SetParam("CODICE", Customer());
  Anagrafica_.Refresh();
  OpenItems();
  Foto_.Refresh();
  RefreshSending();
}

void OrderSession::RefreshSending() {
  // Without an open order row there is no order number to look up, so the state falls back to
  // None.
  Sending_ = Ordini_.Active() && !Ordini_.IsEmpty()
                 ? ReadSendRecord(Module_.Db(), Context_, OrderCode_, Ordini_.Get(db::col::kNumOrdine).AsString()).State
                 : SendingState::None;
}

void OrderSession::OpenItems() {
  // FotoLibri_ must be refreshed in this loop before FotoL_ below, which takes its parameter from
  // the book's code.
  for (db::DataSet* items : {&Stampe_, &Special_, &FotoLibri_, &ListaFoto_, &Video_, &Accessori_}) {
    items->SetParam("CODORDINE", OrderCode_);
    items->Refresh();
  }
  // -1 stands for "no book". The refresh is still needed, or the photos of the previously opened
  // order's book would stay loaded.
  FotoL_.SetParam("CODFOTOLIBRO", FotoLibri_.IsEmpty() ? db::Value(int64_t{-1}) : FotoLibri_.Get(db::col::kCodice));
  FotoL_.Refresh();
}

bool OrderSession::Closed() const {
  return Ordini_.Active() && !Ordini_.IsEmpty() && Ordini_.Get(db::col::kChiuso).AsBoolean();
}

// Called before a change to the order. It returns false silently when no order is open, and with a
// message when the order is locked; a lock on an order that is not closed is reported as a sending
// in progress.
bool OrderSession::GuardOpenOrder() {
  if (!Ordini_.Active() || Ordini_.IsEmpty())
    return false;
  if (!Locked())
    return true;
  Prompts_.ShowMessage(Closed() ? texts::kOrderClosed : texts::kOrderBeingSent);
  return false;
}

int64_t OrderSession::Customer() const {
  const db::Value& customer = Ordini_.Get(db::col::kCliente);
  return customer.IsNull() ? -1 : customer.AsInteger();
}

void OrderSession::ChangeCustomer(int64_t chosen) {
  // Choosing the same customer again skips the write, but the customer row is re-read either way
  // because its data may have been edited in the meantime.
  if (chosen != Customer()) {
    Module_.SetOrderCustomer(OrderCode_, chosen);
    RefreshOrder();
    Anagrafica_.SetParam("CODICE", chosen);
  }
  Anagrafica_.Refresh();
}

bool OrderSession::SetCustomerNote(const std::string& note) {
  if (!GuardOpenOrder())
    return false;
  return Apply([&] {
    if (!Ordini_.Edit())
      return false;
    // Cut to the maximum length before it is stored; if Edit or Post refuses, the change is
    // reported as failed.
    Ordini_.Set(db::col::kNote, CutCharacters(note, kMaxNoteLength));
    return Ordini_.Post();
  });
}

// Pages without item rows of their own, such as the summary, give nullptr, and ShowPage then has
// nothing to post.
db::DataSet* OrderSession::PageData(int page) {
  switch (page) {
  case kPagePrints: return &Stampe_;
  case kPagePhotoBook: return &FotoLibri_;
  case kPagePhotoLists: return &ListaFoto_;
  case kPageSpecial: return &Special_;
  case kPageVideos: return &Video_;
  case kPageAccessories: return &Accessori_;
  default: return nullptr;
  }
}

bool OrderSession::ShowPage(int page) {
  if (page == State_.CurrentPage)
    return false;
  // The post happens while the old page is still current, so a refused edit keeps the user on the
  // page where it can be corrected. False is thus returned both for this and for a page already
  // shown.
  if (db::DataSet* leaving = PageData(State_.CurrentPage); leaving && leaving->Active() && !leaving->Post())
    return false;
  State_.CurrentPage = page;
  if (page == kPageSummary || page == kPageGeneralData)
    RefreshOrder();
  return true;
}

bool OrderSession::PageVisible(int page) const {
  switch (page) {
  case kPagePhotoBook: return Context_.PhotoBooks;
  case kPagePhotoLists: return Context_.PhotoLists;
  case kPageVideos: return Context_.Videos;
  // The optional pages are decided above; the others are visible if their number lies in the
  // range, so kPagePrints and kPageGeneralData must remain the lowest and highest page numbers.
  default: return page >= kPagePrints && page <= kPageGeneralData;
  }
}

int OrderSession::StartPage() const {
  return Context_.PhotoLists ? kPagePhotoLists : kPagePrints;
}

void OrderSession::RefreshOrder() {
  db::RefreshKeepPosition(Ordini_);
}

void OrderSession::RefreshFavourites() {
  db::RefreshKeepPosition(Foto_);
}

// While the set is open only the rows of this key are re-read; a set that is not open gets the
// full refresh.
void OrderSession::RefreshFavourite(const std::string& key) {
  if (Foto_.Active())
    Foto_.RefreshOrderedRowsWhere(db::col::kChiave, key); // its select orders it by CHIAVE
  else
    RefreshFavourites();
}

} // namespace quorvi::orders
