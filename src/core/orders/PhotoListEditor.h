#pragma once
// Photo lists: the photos a customer names for prints agreed beforehand with the studio.
#include "core/orders/OrderSession.h"
#include "core/orders/OrderSummary.h"

#include <string>

namespace quorvi::orders {

class PhotoListEditor {
public:
  // Hooks the row events of the session's LISTAFOTO data set.
  explicit PhotoListEditor(OrderSession& session);

  // "Aggiungi foto": the current favourite; a photo already listed is selected and
  // refused. There is no upper limit.
  bool AddCurrentFavourite();
  // "Rimuovi foto": the current list row.
  bool Remove();

  Readiness Status();
  // The footer: "n di PhotoListCount".
  std::string Footer();

private:
  void AfterPost();
  void AfterDelete();

  OrderSession& Session_;
};

} // namespace quorvi::orders
