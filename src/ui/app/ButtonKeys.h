#pragma once
// Keys of a window's buttons, for the keyboard alone: a key does what a click on its
// button does, and nothing while the button is off or hidden. Mnemonics (&) would show
// an underline in the captions on most desktops; a shortcut leaves them as they are.
//
// Threading: GUI thread only.
#include <QAbstractButton>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#include <initializer_list>

namespace quorvi::ui {

inline QShortcut* AddButtonKey(QAbstractButton* button, const QKeySequence& keys, QWidget* scope = nullptr,
                               Qt::ShortcutContext context = Qt::WindowShortcut) {
  auto* shortcut = new QShortcut(keys, scope ? scope : button->window(), nullptr, nullptr, context);
  QObject::connect(shortcut, &QShortcut::activated, button, [button] {
    if (button->isEnabled() && button->isVisibleTo(button->window()))
      button->click();
  });
  return shortcut;
}

// Tab goes through the widgets in this order.
inline void ChainTabOrder(std::initializer_list<QWidget*> widgets) {
  QWidget* previous = nullptr;
  for (QWidget* widget : widgets) {
    if (previous)
      QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

} // namespace quorvi::ui
