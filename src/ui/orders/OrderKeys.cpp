// The order window by keyboard: arrows go from tab to tab, Ctrl+PageDown/PageUp from
// anywhere, and F1 opens the quick guide.
#include "ui/orders/OrderWindow.h"

#include "ui/orders/OrderColumn.h"
#include "ui/orders/OrderPage.h"
#include "ui/viewer/FavouritesGrid.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QShortcut>

namespace quorvi::ui {
void TForm_Ordini::ConnectKeys() {
  Tabs_[0]->parentWidget()->setAccessibleName(QCoreApplication::translate("OrderWindow", "Pagine dell'ordine"));
  for (int page = 0; page < kPages; ++page) {
    QPushButton* tab = Tabs_[static_cast<size_t>(page)];
    // Qt::WidgetShortcut makes these keys work only while this tab has the focus, so arrows, Home
    // and End stay free for the lists and fields inside a page.
    const auto key = [this, tab](QKeySequence keys, int step, bool ends) {
      auto* shortcut = new QShortcut(keys, tab, nullptr, nullptr, Qt::WidgetShortcut);
      connect(shortcut, &QShortcut::activated, this, [this, step, ends] { StepPage(step, ends); });
    };
    key(QKeySequence(Qt::Key_Right), 1, false);
    key(QKeySequence(Qt::Key_Left), -1, false);
    key(QKeySequence(Qt::Key_End), 1, true);
    key(QKeySequence(Qt::Key_Home), -1, true);
  }
  // With no context given Qt takes Qt::WindowShortcut: these work wherever the focus is in the
  // window.
  const auto window = [this](QKeySequence keys, const std::function<void()>& action) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, action);
  };
  window(QKeySequence(Qt::CTRL | Qt::Key_PageDown), [this] { StepPage(1, false, true); });
  window(QKeySequence(Qt::CTRL | Qt::Key_PageUp), [this] { StepPage(-1, false, true); });
  // Going through click() runs what the button is connected to, and nothing while it is disabled.
  window(QKeySequence(Qt::Key_F1), [this] { btnAiuto_->click(); });
}

void TForm_Ordini::ChainFocus() {
  // Reading order: the header, the favourites at the left, the warning, the tabs, then
  // the page shown.
  setTabOrder(btnAiuto_, btnInfo_);
  // setTabOrder puts the second widget right after the first, so each pair has to start where the
  // one before ended.
  setTabOrder(btnInfo_, btnChiudi_);
  setTabOrder(btnChiudi_, Column_->ZoomButton());
  setTabOrder(Column_->ZoomButton(), Column_->Grid());
  setTabOrder(Column_->Grid(), btnAggiorna_);
  setTabOrder(btnAggiorna_, Tabs_[0]);
  for (int page = 1; page < kPages; ++page)
    setTabOrder(Tabs_[static_cast<size_t>(page - 1)], Tabs_[static_cast<size_t>(page)]);
  // Null entries in Pages_ are passed over; the next page is chained to the last one found.
  QWidget* previous = Tabs_[kPages - 1];
  for (TOrderPage* page : Pages_)
    if (page) {
      setTabOrder(previous, page);
      previous = page;
    }
}

// Steps among the tabs on offer, not among page numbers. With tabs 0, 2 and 3 offered and page 3
// current, at is 2: a step of 1 gives 3, which is past the end and does nothing, while with round
// it gives 3 % 3 = 0, page 0. With toEnd only the sign of step counts.
void TForm_Ordini::StepPage(int step, bool toEnd, bool round) {
  std::vector<int> offered;
  for (int page = 0; page < kPages; ++page)
    if (Tabs_[static_cast<size_t>(page)]->isVisibleTo(this))
      offered.push_back(page);
  if (offered.empty())
    return;
  const auto current = std::find(offered.begin(), offered.end(), CurrentPage());
  const int at = current == offered.end() ? 0 : static_cast<int>(current - offered.begin());
  const int count = static_cast<int>(offered.size());
  int target = toEnd ? (step > 0 ? count - 1 : 0) : at + step;
  // Adding count first keeps the remainder from going negative: from the first of 3 tabs, (-1 + 3)
  // % 3 = 2.
  if (round)
    target = (target + count) % count;
  if (target < 0 || target >= count || target == at)
    return;
  // Read before ShowPage, which may move the focus.
  const bool onTab = std::find(Tabs_.begin(), Tabs_.end(), focusWidget()) != Tabs_.end();
  ShowPage(offered[static_cast<size_t>(target)]);
  // The focus follows along the tabs; inside a page it stays where the customer is.
  if (onTab)
    Tabs_[static_cast<size_t>(CurrentPage())]->setFocus(Qt::TabFocusReason);
}

} // namespace quorvi::ui
