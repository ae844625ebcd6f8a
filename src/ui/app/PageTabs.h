#pragma once
// Checkable buttons drawn as a window's page tabs are, to assistive technology, tabs in a
// list of tabs: the pressed one is the selected tab, and pressing one shows its page.
//
// Threading: GUI thread only.
class QAbstractButton;
class QWidget;

namespace quorvi::ui {

// Mark before anything asks the button or the strip for its interface; a plain one
// made earlier is dropped.
void MarkAsPageTab(QAbstractButton& tab);
void MarkAsPageTabList(QWidget& strip);

} // namespace quorvi::ui
