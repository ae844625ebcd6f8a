#pragma once
// The main window's toolbar: the view toggle, the three thumbnail sizes, the service,
// order, identity and payment buttons, and below them the status line with the download
// progress bar and the whole-service download's progress. "Scarica tutte le foto", or a
// right double click with Shift and Ctrl near its left end, asks for the whole service
// to be downloaded.
//
// Threading: GUI thread only.
#include <QWidget>

class QBoxLayout;
class QButtonGroup;
class QLabel;
class QProgressBar;
class QToolButton;

namespace quorvi::ui {

// Right button, Shift and Ctrl held, inside 2..171 x 2..55.
bool IsBulkDownloadGesture(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& at);

class TBulkStatus;

class TMainToolbar : public QWidget {
  Q_OBJECT
public:
  static constexpr int kHeight = 58;
  // The size buttons' tags and the thumbnail size each stands for.
  static constexpr int kSizes[3] = {256, 192, 128};

  explicit TMainToolbar(QWidget* parent = nullptr);

  QToolButton* ViewToggle() const { return btnViewImage_; }
  QToolButton* SizeButton(int tag) const { return SizeButtons_[tag]; }
  QButtonGroup* SizeGroup() const { return SizeGroup_; }
  QToolButton* OpenService() const { return btnSelectServizio_; }
  QToolButton* OrderHistory() const { return btnGestioneOrdini_; }
  QToolButton* ChangeIdentity() const { return btnSelectIdentita_; }
  QToolButton* ConfirmPayment() const { return btnConfermaPagamento_; }
  QToolButton* DownloadAll() const { return btnScaricaTutte_; }
  QLabel* FtpStatus() const { return FtpStatus_; }
  QLabel* StatusLine() const { return Status_; }
  QProgressBar* Progress() const { return Progress_; }
  TBulkStatus* BulkStatus() const { return BulkStatus_; }

  // Shows the grid (up) or the single proof (down) state of the view toggle.
  void ShowViewState(bool singleView);

signals:
  void BulkDownloadRequested();

protected:
  void changeEvent(QEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void FitButtons();

  QBoxLayout* Buttons_ = nullptr;
  QToolButton* btnViewImage_;
  QToolButton* SizeButtons_[3];
  QButtonGroup* SizeGroup_;
  QToolButton* btnSelectServizio_;
  QToolButton* btnGestioneOrdini_;
  QToolButton* btnSelectIdentita_;
  QToolButton* btnConfermaPagamento_;
  QToolButton* btnScaricaTutte_;
  QToolButton* btnMailNumeroOrdini_;
  QLabel* FtpStatus_;
  QLabel* DebuggerMode_;
  QLabel* Status_;
  QProgressBar* Progress_;
  TBulkStatus* BulkStatus_;
};

} // namespace quorvi::ui
