#pragma once
// The update window: the newer program and price lists the daily check found, their
// download on "Aggiorna", and the start of a setup program whose signature verified.
//
// Threading: GUI thread only. Downloads block; their progress hook lets pending events
// run so that the grid and the bar repaint. The window cannot be closed while they run;
// "Annulla" cancels them.
#include "core/net/UpdateApply.h"
#include "ui/app/LocalizedForms.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::ui {

inline constexpr int kUpdateClosed = 2;

class TForm_Update : public TLocalizedForm {
  Q_OBJECT
public:
  // Takes the offer left by the check; the descriptor is deleted, an offer is shown once.
  explicit TForm_Update(app::AppContext& context, QWidget* parent = nullptr);

  QTableWidget* StringGrid() const { return StringGrid_; }
  QPushButton* AggiornaButton() const { return btnAggiorna_; }
  QPushButton* AnnullaButton() const { return btnAnnulla_; }
  QLabel* StatusLabel() const { return lblStato_; }
  QProgressBar* ProgressBar() const { return ProgressBar_; }
  bool Running() const;

  void reject() override;

private:
  void FormCreate();
  void btnAggiornaClick();
  void CancelDownloads();
  void SetRowState(size_t row, int state);
  void ShowProgress(int permille, const std::string& status);
  void ShowProgressBar(bool visible);
  bool StartSetup(const std::filesystem::path& setup);

  app::AppContext& Context_;
  net::UpdateOffer Offer_;
  QTableWidget* StringGrid_;
  QPushButton* btnAggiorna_;
  QPushButton* btnAnnulla_;
  QLabel* lblStato_;
  QProgressBar* ProgressBar_;
};

// Shows the update window modally. 6: a verified setup program was started and the
// caller ends the program; 1: the updates were applied without one; 2: closed with the
// close box. A setup whose signature does not verify is reported and never started; so
// is a setup download that fails, unless the customer cancelled it.
int ShowUpdate(QWidget* parent, app::AppContext& context);

} // namespace quorvi::ui
