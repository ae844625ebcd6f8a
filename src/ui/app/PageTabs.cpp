/*
 * Makes marked widgets report themselves as tabs and tab lists while they remain ordinary widgets.
 * A mark is a dynamic property; the factory reads it when Qt asks for a widget's interface and
 * picks the matching role. The mark must therefore be set before that interface is made.
 */
#include "ui/app/PageTabs.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

namespace quorvi::ui {
namespace {

constexpr const char* kPageTab = "quorviPageTab";
constexpr const char* kPageTabList = "quorviPageTabList";

class TPageTabAccessible : public QAccessibleWidget {
public:
  explicit TPageTabAccessible(QAbstractButton* tab) : QAccessibleWidget(tab, QAccessible::PageTab) {}

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
      return Tab()->text();
    return QAccessibleWidget::text(kind);
  }
  // A checkable button would be announced as checked or not; a tab is selected or not, so the
  // button's state is moved from one pair of flags to the other.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = false;
    state.checked = false;
    state.selectable = true;
    state.selected = Tab()->isChecked();
    return state;
  }
  // QAccessibleWidget knows nothing of pressing, so the action is added here and carried out in
  // doAction.
  QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
  void doAction(const QString& action) override {
    if (action == pressAction())
      Tab()->click();
    else
      QAccessibleWidget::doAction(action);
  }

private:
  // The cast holds because the constructor accepts nothing but a QAbstractButton.
  QAbstractButton* Tab() const { return static_cast<QAbstractButton*>(widget()); }
};

// The class name is ignored, since the mark and not the class decides; unmarked objects get null
// and fall to Qt's other factories.
QAccessibleInterface* PageTabFactory(const QString&, QObject* object) {
  if (!object || !object->isWidgetType())
    return nullptr;
  if (object->property(kPageTab).toBool())
    if (auto* tab = qobject_cast<QAbstractButton*>(object))
      return new TPageTabAccessible(tab);
  if (object->property(kPageTabList).toBool())
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::PageTabList);
  return nullptr;
}

void Mark(QWidget& widget, const char* property, QAccessible::Role role) {
  static const bool installed = [] {
    QAccessible::installFactory(PageTabFactory);
    return true;
  }();
  (void)installed;
  widget.setProperty(property, true);
  // Qt caches interfaces, so one made before the mark keeps its old role. Deleting it makes the
  // next query go through the factory again.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&widget); made && made->role() != role)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void MarkAsPageTab(QAbstractButton& tab) {
  Mark(tab, kPageTab, QAccessible::PageTab);
}

void MarkAsPageTabList(QWidget& strip) {
  Mark(strip, kPageTabList, QAccessible::PageTabList);
}

} // namespace quorvi::ui
