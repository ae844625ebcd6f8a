#pragma once
// "Download del servizio selezionato": runs one download of a service (its first
// download or a download again) while a bar and a status line follow it, and closes
// itself with 1 when it succeeded, 2 when it failed.
//
// Threading: GUI thread only. The download blocks the GUI thread inside a transfer run,
// which keeps the window painted and refuses its close; "Annulla" cancels it (the
// download then fails).
#include "core/customer/Transfers.h"
#include "ui/app/LocalizedForms.h"

#include <QElapsedTimer>

#include <functional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace quorvi::ui {

// One core operation that downloads with the hooks given; true when it succeeded.
using TServiceDownload = std::function<bool(const customer::TransferHooks& hooks)>;

inline constexpr int kDownloadSucceeded = 1;
inline constexpr int kDownloadFailed = 2;
inline constexpr int kProgressMax = 1000;

class TForm_DownPreview : public TLocalizedForm {
  Q_OBJECT
public:
  explicit TForm_DownPreview(TServiceDownload download, QWidget* parent = nullptr);

  QProgressBar* ProgressBar() const { return ProgressBar_; }
  QLabel* StatusLabel() const { return StatusLabel_; }
  QPushButton* AnnullaButton() const { return btnAnnulla_; }
  bool Running() const;

  void reject() override;

protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void FitSize();
  void FormActivate();
  void ShowProgress(int permille, const std::string& status);
  void ShowPending();
  void CancelDownload();

  TServiceDownload Download_;
  QProgressBar* ProgressBar_;
  QLabel* StatusLabel_;
  QPushButton* btnAnnulla_;
  bool FirstActivation_ = true;
  // Blocks arrive every few kilobytes, and a large package moves the bar a step every
  // few hundred: the bar and the byte count are seen to at most every kRepaintMs, and
  // once more when the bar is full.
  static constexpr int kRepaintMs = 50;
  QElapsedTimer Painted_;
  bool Pending_ = false; // a progress not shown yet
  int PendingValue_ = 0;
  std::string PendingStatus_;
};

// Shows the download window modally around `download`; true when it succeeded.
bool DownloadInWindow(QWidget* parent, TServiceDownload download);

} // namespace quorvi::ui
