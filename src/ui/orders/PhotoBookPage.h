#pragma once
// Page "Foto libro" (tag 1): the order's photo book. Its model ("Scegli" opens the model
// list through the editor's prompts), copies, price and amount with the model picture;
// the book's photos with small previews, added from the current favourite and removed;
// the cover chosen among them; the count against the model's photos and readiness.
// The big preview shows the current book photo, or the cover when there is none.
// "Anteprima" opens the book page by page, where the photos can be put in order.
//
// The order editor must outlive the page. Threading: GUI thread only.
#include "ui/orders/OrderPage.h"
#include "ui/orders/PageParts.h"

#include <string>

class QLabel;
class QPushButton;
class QGroupBox;

namespace quorvi::ui {

class TRowSetGrid;

class TPhotoBookPage : public TOrderPage {
  Q_OBJECT
public:
  explicit TPhotoBookPage(orders::OrderEditor& editor, QWidget* parent = nullptr);
  ~TPhotoBookPage() override;

  void Refresh() override;
  QImage Preview() const override;

  TRowSetGrid* Photos() const { return Photos_; }
  QPushButton* PreviewButton() const { return btnAnteprima_; }

private:
  void Act(const std::function<void()>& action);
  std::string PreviewKey() const;

  TRowSetGrid* Photos_;
  TProofIcons Icons_;
  QGroupBox *BookPanel_, *PhotoPanel_, *CoverPanel_;
  QPushButton *btnScegli_, *btnRimuoviLibro_, *btnDecrementa_, *btnIncrementa_;
  QPushButton *btnAggiungiFoto_, *btnRimuoviFoto_, *btnAnteprima_, *btnImposta_, *btnRimuoviCopertina_;
  QLabel *lblModello_, *lblFoto_, *lblPagine_, *lblCodice_, *lblCopie_, *lblPrezzo_, *lblImporto_;
  QLabel *lblFooter_, *lblStato_;
  TZoomPicture *ModelPicture_, *CoverPicture_;
  std::string ModelShown_ = "-", CoverShown_ = "-", PreviewKeyShown_ = "-";
  int BookListener_ = 0, PhotosListener_ = 0;
  mutable std::string PreviewKey_ = "-";
  mutable QImage PreviewImage_;
};

} // namespace quorvi::ui
