/*
 * Places forms over their parent's window and mirrors them when the language changes. The language
 * is one value shared by all forms. UpdateTranslation compares the reading directions of the old
 * and new language, and each form flips only when they differ.
 */
#include "ui/app/LocalizedForms.h"

#include <QApplication>
#include <QScreen>

#include <algorithm>

namespace quorvi::ui {

namespace {

QLocale::Language& LanguageInUse() {
  static QLocale::Language language = QLocale::Italian;
  return language;
}

Qt::LayoutDirection Opposite(Qt::LayoutDirection direction) {
  return direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft;
}

} // namespace

TLocalizedForm::TLocalizedForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void TLocalizedForm::showEvent(QShowEvent* event) {
  // Qt places a dialog before its layout has settled its size; this runs once the size
  // is known.
  if (QWidget* parent = parentWidget(); parent && !Placed_) {
    // Placed once only, so a form the user has moved stays there when it is shown again.
    Placed_ = true;
    const QRect over = parent->window()->frameGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(over.center());
    if (const QScreen* screen = parent->window()->screen()) {
      const QRect area = screen->availableGeometry();
      // On an area from 0 to 1919, a 400-wide frame can start at 1520 at most. The inner max keeps
      // the upper bound from falling below the lower one, which std::clamp forbids, so an
      // oversized frame sits at the left edge.
      frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
      frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    }
    move(frame.topLeft());
  }
  QDialog::showEvent(event);
}

QLocale::Language TLocalizedForm::CurrentLanguage() {
  return LanguageInUse();
}

void TLocalizedForm::FlipChildren(bool allLevels) {
  if (allLevels) {
    // Qt passes the direction down to children that have not set their own.
    setLayoutDirection(Opposite(layoutDirection()));
    return;
  }
  for (QObject* child : children())
    if (auto* widget = qobject_cast<QWidget*>(child))
      widget->setLayoutDirection(Opposite(widget->layoutDirection()));
}

void TLocalizedForm::UpdateTranslation(QLocale::Language language) {
  // Must be read before the shared language is overwritten, or no change of direction would be
  // seen.
  const Qt::LayoutDirection previous = QLocale(LanguageInUse()).textDirection();
  LanguageInUse() = language;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TLocalizedForm*>(widget); form && form != this)
      form->TakeTranslation(previous, language);
  TakeTranslation(previous, language);
}

void TLocalizedForm::TakeTranslation(Qt::LayoutDirection previous, QLocale::Language language) {
  // A flip toggles the present direction: Italian to Arabic mirrors, Italian to French leaves the
  // layout alone.
  if (QLocale(language).textDirection() != previous)
    FlipChildren(true);
}

} // namespace quorvi::ui
