#pragma once
// Page "Accessori" (tag 5): the accessory price list with the description of the
// highlighted item, added to the order in quantities; the order's accessory rows with
// totals. The big preview shows the highlighted accessory's picture from the list.
//
// The order editor must outlive the page. Threading: GUI thread only.
#include "ui/orders/ItemListPage.h"

#include <string>

namespace quorvi::ui {

class TAccessoryPage : public TItemListPage {
  Q_OBJECT
public:
  explicit TAccessoryPage(orders::OrderEditor& editor, QWidget* parent = nullptr);
  ~TAccessoryPage() override;

  void Refresh() override;
  QImage Preview() const override;

private:
  std::string HighlightedCode() const;

  QLabel* lblDescrizione_;
  std::string PreviewCodeShown_ = "-";
  int TableListener_ = 0;
  mutable std::string PreviewCode_ = "-";
  mutable QImage PreviewImage_;
};

} // namespace quorvi::ui
