#pragma once
// Accessories: goods from the accessory price list, ordered in quantities.
#include "core/db/MemTable.h"
#include "core/orders/OrderSession.h"

namespace quorvi::orders {

class AccessoryEditor {
public:
  // Hooks the row events of the session's ACCESSORI data set.
  explicit AccessoryEditor(OrderSession& session);

  // The accessory list ("AC"), sorted by code.
  void FillTable();
  db::MemTable& Table() { return Table_; }

  // "Aggiungi": the highlighted accessory; the same one twice gives two rows.
  bool AddHighlighted();
  bool Remove();
  // Quantity between 1 and 1000, posted at once.
  bool StepCopies(int delta);

private:
  OrderSession& Session_;
  db::MemTable Table_;
};

} // namespace quorvi::orders
