/*
 * Shows the state of a download as one row of text, bar and two buttons, and takes no decision
 * itself. ShowProgress sets up the whole row and remembers the counts, ShowRetry and ShowStopping
 * alter parts of it, and ShowEnd leaves only the text. Clicks on the buttons go out as this
 * widget's own signals, and the owner answers by calling one of the Show methods.
 */
#include "ui/main/BulkStatus.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>

namespace quorvi::ui {
namespace {

// The status line is dark: the buttons keep a frame and show where the focus is.
constexpr const char* kButtonStyle =
    "QToolButton { border: 1px solid rgb(120, 126, 146); border-radius: 2px; padding: 0 6px; }"
    "QToolButton:hover { background: rgb(52, 58, 80); }"
    "QToolButton:focus { border: 1px solid rgb(140, 190, 255); }";

QToolButton* StatusButton(QWidget* parent, const QString& text, const QString& description) {
  auto* button = new QToolButton(parent);
  button->setText(text);
  button->setToolTip(description);
  button->setAccessibleName(text);
  button->setAccessibleDescription(description);
  button->setStyleSheet(QString::fromLatin1(kButtonStyle));
  // The buttons take the focus by Tab only; a click leaves it where the user was working.
  button->setFocusPolicy(Qt::TabFocus);
  return button;
}

} // namespace

TBulkStatus::TBulkStatus(QWidget* parent)
    : QWidget(parent), Text_(new QLabel(this)), Bar_(new QProgressBar(this)),
      Pause_(StatusButton(this, QCoreApplication::translate("MainWindow", "Pausa"),
                          QCoreApplication::translate("MainWindow", "Sospende il download di tutte le foto"))),
      Stop_(StatusButton(this, QCoreApplication::translate("MainWindow", "Interrompi"),
                         QCoreApplication::translate("MainWindow", "Interrompe il download di tutte le foto"))) {
  Bar_->setFixedWidth(160);
  Bar_->setTextVisible(true);
  Bar_->setAccessibleName(QCoreApplication::translate("MainWindow", "Download di tutte le foto"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 8, 0);
  row->setSpacing(6);
  row->addWidget(Text_);
  row->addWidget(Bar_);
  row->addWidget(Pause_);
  row->addWidget(Stop_);
  connect(Pause_, &QToolButton::clicked, this, &TBulkStatus::PauseClicked);
  connect(Stop_, &QToolButton::clicked, this, &TBulkStatus::StopClicked);
  hide();
}

// Enabled state goes along with visibility, so buttons that ShowStopping disabled work again when
// the next run is shown.
void TBulkStatus::ShowButtons(bool running) {
  Bar_->setVisible(running);
  Pause_->setVisible(running);
  Stop_->setVisible(running);
  Pause_->setEnabled(running);
  Stop_->setEnabled(running);
}

void TBulkStatus::ShowProgress(int stored, int total, bool paused) {
  // Kept for ShowRetry, which is told only the attempts and repeats these counts in its text.
  Stored_ = stored;
  Total_ = total;
  Text_->setText((paused ? QCoreApplication::translate("MainWindow", "In pausa: scaricate %1 di %2 foto")
                         : QCoreApplication::translate("MainWindow", "Scaricate %1 di %2 foto"))
                     .arg(stored)
                     .arg(total));
  Text_->setToolTip({});
  // The maximum is at least 1, because QProgressBar takes a range of 0 to 0 as a busy indicator.
  // The value is held within the range: 12 stored of 10 would set the bar to 10, while the text
  // still gives both numbers as they came.
  Bar_->setRange(0, std::max(total, 1));
  Bar_->setValue(std::min(stored, std::max(total, 1)));
  // The button names what a click will do, not the present state; the accessible texts are set
  // again with it so that screen readers hear the same.
  Pause_->setText(paused ? QCoreApplication::translate("MainWindow", "Riprendi")
                         : QCoreApplication::translate("MainWindow", "Pausa"));
  Pause_->setAccessibleName(Pause_->text());
  Pause_->setToolTip(paused ? QCoreApplication::translate("MainWindow", "Riprende il download di tutte le foto")
                            : QCoreApplication::translate("MainWindow", "Sospende il download di tutte le foto"));
  Pause_->setAccessibleDescription(Pause_->toolTip());
  ShowButtons(true);
  show();
}

void TBulkStatus::ShowRetry(int attempt, int attempts) {
  // Bar and buttons stay as the last ShowProgress left them, so pausing and stopping remain
  // possible during the wait.
  Text_->setText(
      QCoreApplication::translate("MainWindow", "Connessione persa: nuovo tentativo %1 di %2 (scaricate %3 di %4 foto)")
          .arg(attempt)
          .arg(attempts)
          .arg(Stored_)
          .arg(Total_));
  show();
}

void TBulkStatus::ShowStopping() {
  Text_->setText(QCoreApplication::translate("MainWindow", "Interruzione del download…"));
  Pause_->setEnabled(false);
  Stop_->setEnabled(false);
}

void TBulkStatus::ShowEnd(const QString& text, const QString& detail) {
  Text_->setText(text);
  Text_->setToolTip(detail);
  ShowButtons(false);
  show();
}

void TBulkStatus::Clear() {
  Text_->clear();
  Text_->setToolTip({});
  hide();
}

} // namespace quorvi::ui
