/*
 * Swaps a plain Home or End for Ctrl+Home or Ctrl+End before the view sees it, through an event
 * filter that the view owns.
 */
#include "ui/app/RowKeys.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>

namespace quorvi::ui {
namespace {

class TRowKeys : public QObject {
public:
  using QObject::QObject;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress)
      return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Home && key->key() != Qt::Key_End) || key->modifiers() != Qt::NoModifier)
      return false;
    // The table's own move to the first or last row.
    QKeyEvent toRow(QEvent::KeyPress, key->key(), Qt::ControlModifier);
    // This event passes the filter again; its Ctrl modifier makes the check above let it through,
    // so there is no endless loop.
    QCoreApplication::sendEvent(watched, &toRow);
    return true;
  }
};

} // namespace

void HomeAndEndGoToRows(QAbstractItemView& view) {
  view.installEventFilter(new TRowKeys(&view));
}

} // namespace quorvi::ui
