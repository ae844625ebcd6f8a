// The main window by keyboard: shortcuts for its commands, Enter and Escape between the
// grid and the single view, and what assistive technology is told about its parts.
#include "ui/main/MainWindow.h"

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
#include <QShortcut>
#include <QToolButton>

namespace quorvi::ui {
namespace {

// The main window is a window to a screen reader, not the dialog its base class is.
QAccessibleInterface* MainWindowAccessible(const QString& className, QObject* object) {
  if (className == QLatin1String(TForm_Main::staticMetaObject.className()) && object && object->isWidgetType())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
  return nullptr;
}

// A shortcut does what a click on its button does, and nothing while the button is off.
void ClickOn(QObject* owner, const QKeySequence& keys, QWidget* scope, QAbstractButton* button,
             Qt::ShortcutContext context = Qt::WindowShortcut) {
  auto* shortcut = new QShortcut(keys, scope, nullptr, nullptr, context);
  QObject::connect(shortcut, &QShortcut::activated, owner, [button] {
    if (button->isEnabled() && button->isVisibleTo(button->window()))
      button->click();
  });
}

} // namespace

void TForm_Main::ConnectKeys() {
  static const bool installed = [] {
    QAccessible::installFactory(MainWindowAccessible);
    return true;
  }();
  (void)installed;

  ClickOn(this, QKeySequence(Qt::CTRL | Qt::Key_O), this, Toolbar_->OpenService());
  ClickOn(this, QKeySequence(Qt::CTRL | Qt::Key_I), this, Toolbar_->ChangeIdentity());
  ClickOn(this, QKeySequence(Qt::CTRL | Qt::Key_H), this, Toolbar_->OrderHistory());
  ClickOn(this, QKeySequence(Qt::CTRL | Qt::Key_P), this, Toolbar_->ConfirmPayment());
  ClickOn(this, QKeySequence(Qt::Key_F1), this, TitleBar_->HelpButton());
  ClickOn(this, QKeySequence(Qt::CTRL | Qt::Key_Q), this, TitleBar_->ExitButton());
  for (int tag = 0; tag < 3; ++tag)
    ClickOn(this, QKeySequence(Qt::CTRL | (Qt::Key_1 + tag)), this, Toolbar_->SizeButton(tag));
  ClickOn(this, QKeySequence(Qt::CTRL | Qt::Key_F), this, ProofPage_->SearchButton());
  // The one key for "Aggiungi la foto alle preferite".
  ClickOn(this, QKeySequence(Qt::CTRL | Qt::Key_D), this, ProofPage_->AddToFavourites());
  ClickOn(this, QKeySequence(Qt::CTRL | Qt::Key_N), this, Favourites_->OrderButton());
  ClickOn(this, QKeySequence(Qt::Key_Delete), Favourites_->Grid(), Favourites_->RemoveButton(),
          Qt::WidgetWithChildrenShortcut);
  // Enter opens the proof the grid points at; Escape in the single view comes back
  // (during a fetch it gives the fetch up instead).
  for (const auto key : {Qt::Key_Return, Qt::Key_Enter})
    ClickOn(this, QKeySequence(key), TC_, Toolbar_->ViewToggle(), Qt::WidgetShortcut);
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
