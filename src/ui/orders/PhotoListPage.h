#pragma once
// Page "Liste" (tag 2): the photos a customer names for prints agreed beforehand with the
// studio, with small previews, added from the current favourite and removed; the count
// against the service's number of list photos. The big preview shows the current photo,
// with PreviewHint naming it.
//
// The order editor must outlive the page. Threading: GUI thread only.
#include "ui/orders/OrderPage.h"
#include "ui/orders/PageParts.h"

#include <string>

class QLabel;
class QPushButton;

namespace quorvi::ui {

class TRowSetGrid;

class TPhotoListPage : public TOrderPage {
  Q_OBJECT
public:
  explicit TPhotoListPage(orders::OrderEditor& editor, QWidget* parent = nullptr);
  ~TPhotoListPage() override;

  void Refresh() override;
  QImage Preview() const override;
  // "Servizio: 00042    Foto: 00007" for the current photo, empty without one.
  QString PreviewHint() const override;

  TRowSetGrid* Photos() const { return Photos_; }

private:
  void Act(const std::function<void()>& action);
  std::string CurrentKey() const;

  TRowSetGrid* Photos_;
  TProofIcons Icons_;
  QPushButton *btnAggiungiFoto_, *btnRimuoviFoto_;
  QLabel *lblFooter_, *lblStato_;
  std::string PreviewKeyShown_ = "-";
  int Listener_ = 0;
  mutable std::string PreviewKey_ = "-";
  mutable QImage PreviewImage_;
};

} // namespace quorvi::ui
