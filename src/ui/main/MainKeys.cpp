// The main window by keyboard: shortcuts for its commands, Enter and Escape between the
// grid and the single view, and what assistive technology is told about its parts.
#include "ui/main/MainWindow.h"

#include "ui/app/ButtonKeys.h"
#include "ui/main/FavouritesPanel.h"
#include "ui/main/MainTitleBar.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/ProofPage.h"
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/ProvinoControl.h"
#include "ui/viewer/ThumbControl.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

namespace quorvi::ui {
namespace {

// The main window is a window to a screen reader, not the dialog its base class is.
QAccessibleInterface* MainWindowAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(TForm_Main::staticMetaObject.className()) && object && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  return nullptr;
}

} // namespace

void TForm_Main::ConnectKeys() {
  static const bool installed = [] {
    QAccessible::installFactory(MainWindowAccessible);
    return true;
  }();
  (void)installed;

  AddButtonKey(Toolbar_->OpenService(), QKeySequence(Qt::CTRL | Qt::Key_O), this);
  AddButtonKey(Toolbar_->ChangeIdentity(), QKeySequence(Qt::CTRL | Qt::Key_I), this);
  AddButtonKey(Toolbar_->OrderHistory(), QKeySequence(Qt::CTRL | Qt::Key_H), this);
  AddButtonKey(Toolbar_->ConfirmPayment(), QKeySequence(Qt::CTRL | Qt::Key_P), this);
  AddButtonKey(Toolbar_->DownloadAll(), QKeySequence(Qt::CTRL | Qt::Key_T), this);
  AddButtonKey(TitleBar_->HelpButton(), QKeySequence(Qt::Key_F1), this);
  AddButtonKey(TitleBar_->ExitButton(), QKeySequence(Qt::CTRL | Qt::Key_Q), this);
  for (int tag = 0; tag < 3; ++tag)
    AddButtonKey(Toolbar_->SizeButton(tag), QKeySequence(Qt::CTRL | (Qt::Key_1 + tag)), this);
  AddButtonKey(ProofPage_->SearchButton(), QKeySequence(Qt::CTRL | Qt::Key_F), this);
  // The one key for "Aggiungi la foto alle preferite".
  AddButtonKey(ProofPage_->AddToFavourites(), QKeySequence(Qt::CTRL | Qt::Key_D), this);
  AddButtonKey(Favourites_->OrderButton(), QKeySequence(Qt::CTRL | Qt::Key_N), this);
  AddButtonKey(Favourites_->RemoveButton(), QKeySequence(Qt::Key_Delete), Favourites_->Grid(),
               Qt::WidgetWithChildrenShortcut);
  // Enter opens the proof the grid points at; Escape in the single view comes back
  // (during a fetch it gives the fetch up instead).
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
    AddButtonKey(Toolbar_->ViewToggle(), QKeySequence(key), TC_, Qt::WidgetShortcut);
  connect(ProofPage_->ViewProvino(), &TProvinoControl::CancelRequested, this, [this] {
    if (!TransferRunning() && Toolbar_->ViewToggle()->isChecked())
      Toolbar_->ViewToggle()->click();
  });

  TC_->setAccessibleName(QCoreApplication::translate("MainWindow", "Miniature"));
  ProofPage_->ViewProvino()->setAccessibleName(QCoreApplication::translate("MainWindow", "Foto selezionata"));
  Favourites_->Grid()->setAccessibleName(QCoreApplication::translate("MainWindow", "Preferite"));
  Toolbar_->Progress()->setAccessibleName(QCoreApplication::translate("MainWindow", "Scaricamento"));
}

} // namespace quorvi::ui
