#pragma once
// The whole-service download in the main window's status line: how many proofs are
// stored with a bar, "Pausa"/"Riprendi" and "Interrompi" while it runs, and how it
// ended afterwards (the reason in full as the tooltip).
//
// Threading: GUI thread only.
#include <QWidget>

class QLabel;
class QProgressBar;
class QToolButton;

namespace quorvi::ui {

class TBulkStatus : public QWidget {
  Q_OBJECT
public:
  explicit TBulkStatus(QWidget* parent = nullptr);

  QLabel* Text() const { return Text_; }
  QProgressBar* Bar() const { return Bar_; }
  QToolButton* PauseButton() const { return Pause_; }
  QToolButton* StopButton() const { return Stop_; }

  // "Scaricate 12 di 240 foto", or its paused form, with the bar and both buttons.
  void ShowProgress(int stored, int total, bool paused);
  // Waiting to try the server again.
  void ShowRetry(int attempt, int attempts);
  // Asked to stop, the proof being fetched still arriving.
  void ShowStopping();
  // The run is over: the text stays, without bar and buttons.
  void ShowEnd(const QString& text, const QString& detail);
  void Clear();

signals:
  void PauseClicked();
  void StopClicked();

private:
  void ShowButtons(bool running);

  QLabel* Text_;
  QProgressBar* Bar_;
  QToolButton* Pause_;
  QToolButton* Stop_;
  int Stored_ = 0, Total_ = 0;
};

} // namespace quorvi::ui
