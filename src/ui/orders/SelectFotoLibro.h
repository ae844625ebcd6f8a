#pragma once
// The format selection window over orders::FormatSelection: print formats, special
// formats or photo-book models, each with its preview from the price list (a click
// zooms it), code, price and description. "Seleziona" closes the window only when the
// selection accepted the highlighted row; otherwise its message is shown and the window
// stays open.
//
// Threading: GUI thread only.
#include "ui/app/LocalizedForms.h"

#include <QImage>

class QLabel;
class QPushButton;
class QTableWidget;

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::orders {
class FormatSelection;
}

namespace quorvi::ui {

class TPictureBox;
class TTitleStrip;

class TForm_SelectFotoLibro : public TLocalizedForm {
  Q_OBJECT
public:
  TForm_SelectFotoLibro(orders::FormatSelection& selection, QWidget* parent = nullptr);

  QTableWidget* List() const { return ModelsTable_; }
  QPushButton* SelezionaButton() const { return btnSeleziona_; }
  QPushButton* AnnullaButton() const { return btnAnnulla_; }
  TPictureBox* Preview() const { return Preview_; }
  TTitleStrip* TitleStrip() const { return Title_; }
  QLabel* FormatHeader() const { return lblFormato_; }
  QLabel* PriceLabel() const { return lblPrezzo_; }

  void reject() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void FillList();
  void ListRowChanged(int row);
  void ShowCurrent();
  void btnSelezionaClick();
  void ZoomPreview();

  orders::FormatSelection& Selection_;
  TTitleStrip* Title_;
  QTableWidget* ModelsTable_;
  TPictureBox* Preview_;
  QLabel* lblFormato_;
  QLabel* lblCodice_;
  QLabel* lblPrezzo_;
  QLabel* lblDescrizione_;
  QLabel* lblPagine_;
  QLabel* lblFoto_;
  QPushButton* btnSeleziona_;
  QPushButton* btnAnnulla_;
  bool HasPreview_ = false;
};

// Shows the selection's price table until the user closes the window: true when
// "Seleziona" closed it (the selection has written its choice), false for "Annulla" or
// Escape.
bool SelectFormatWindow(orders::FormatSelection& selection, QWidget* parent, const app::AppContext* context = nullptr);

} // namespace quorvi::ui
