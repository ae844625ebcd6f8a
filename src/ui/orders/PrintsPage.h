#pragma once
// Pages "Stampe" (tag 0) and "Stampe speciali" (tag 3): the order's rows of one kind in
// a grid, the buttons that add favourites, choose formats, set copies, save, undo and
// remove, the kind's totals and the panel of the selected row with its format picture
// and, for a format with a size, the frame the print cuts from the row's proof (a frame
// chosen is saved with the row at once). The big preview shows the photo of the current
// row.
//
// The order editor must outlive the page. Threading: GUI thread only.
#include "core/orders/PrintsEditor.h"
#include "ui/orders/OrderPage.h"

#include <map>
#include <optional>
#include <string>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quorvi::ui {

class TFrameEditor;
class TRowSetGrid;
class TZoomPicture;

class TPrintsPage : public TOrderPage {
  Q_OBJECT
public:
  TPrintsPage(orders::OrderEditor& editor, orders::PrintKind kind, QWidget* parent = nullptr);
  ~TPrintsPage() override;

  void Refresh() override;
  bool HasUnsavedRow() const override;
  bool SaveUnsavedRow() override;
  void DiscardUnsavedRow() override;
  QImage Preview() const override;

  orders::PrintKind Kind() const { return Kind_; }
  TRowSetGrid* Grid() const { return Grid_; }
  TFrameEditor* FrameEditor() const { return FrameEditor_; }

private:
  db::DataSet& Rows() const;
  void Act(const std::function<void()>& action);
  void TakeTypedCopies();
  void ShowFormatPicture(const std::string& code);
  // The frame of the current row when its format has a size and its proof is stored.
  void ShowFrame(bool hasRow, const std::string& code);
  void ChooseFrame(orders::FrameMode mode, double position);
  std::optional<orders::PrintSize> SizeOf(const std::string& code);

  orders::PrintKind Kind_;
  TRowSetGrid* Grid_;
  QPushButton *btnAggiungi_, *btnAggiungiTutte_ = nullptr, *btnAltroFormato_, *btnRimuovi_;
  QPushButton *btnSelezionaFormato_, *btnDecrementa_, *btnIncrementa_, *btnSalva_, *btnAnnulla_;
  QLabel *lblFoto_, *lblFormato_, *lblTotCopie_, *lblTotImporto_;
  QLineEdit* edCopie_;
  TZoomPicture* FormatPicture_;
  QGroupBox* FrameBox_;
  TFrameEditor* FrameEditor_;
  QRadioButton *rbRiempi_, *rbAdatta_;
  std::map<std::string, std::optional<orders::PrintSize>> Sizes_; // by format code, read once
  std::string FormatShown_ = "-";
  std::string PreviewKeyShown_;
  int RowsListener_ = 0, OrderListener_ = 0;
  mutable std::string PreviewKey_ = "-";
  mutable QImage PreviewImage_;
};

} // namespace quorvi::ui
