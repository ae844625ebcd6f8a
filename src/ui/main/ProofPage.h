#pragma once
// The single-proof page of the main window: the proof view with the buttons to step,
// to add the proof to the favourites and to search one, and the proof counter.
//
// Threading: GUI thread only.
#include <QWidget>

class QLabel;
class QToolButton;

namespace quorvi::ui {

class TProvinoControl;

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

private:
  TProvinoControl* ViewProvino_;
  QToolButton* btnPrior_;
  QToolButton* btnAddToPreferite_;
  QToolButton* btnNext_;
  QToolButton* btnSearch_;
  QLabel* lblNumeratore_;
};

} // namespace quorvi::ui
