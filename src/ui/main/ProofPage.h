#pragma once
// The single-proof page of the main window: the proof view with the buttons to step,
// to add the proof to the favourites and to search one, and the proof counter.
//
// Threading: GUI thread only.
#include <QWidget>

#include <cstdint>

class QLabel;
class QToolButton;

namespace quorvi::ui {

class TProvinoControl;

// How far a proof's download has come: the share of its size in percent, or the bytes
// received when the server gave no size.
QString ProofProgressText(int64_t received, int64_t size);

class TProofPage : public QWidget {
  Q_OBJECT
public:
  explicit TProofPage(QWidget* parent = nullptr);

  TProvinoControl* ViewProvino() const { return ViewProvino_; }
  QToolButton* NextButton() const { return btnNext_; }
  QToolButton* PriorButton() const { return btnPrior_; }
  QToolButton* AddToFavourites() const { return btnAddToPreferite_; }
  QToolButton* SearchButton() const { return btnSearch_; }
  QLabel* Counter() const { return lblNumeratore_; }

  // No package: the view empty, the counter at zero.
  void ShowNoProof();

  // While a proof's full image downloads, a note over the view says which and how far;
  // an empty number hides it.
  void ShowFetching(const QString& numero, const QString& progress = {});
  QLabel* FetchingNote() const { return lblFetching_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TProvinoControl* ViewProvino_;
  QToolButton* btnPrior_;
  QToolButton* btnAddToPreferite_;
  QToolButton* btnNext_;
  QToolButton* btnSearch_;
  QLabel* lblNumeratore_;
  QLabel* lblFetching_;
};

} // namespace quorvi::ui
