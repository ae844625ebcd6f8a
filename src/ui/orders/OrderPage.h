#pragma once
// A page of the order window. The window owns the notebook, the left column of checked
// favourites and the big preview; a page shows one kind of the order's items through the
// order editor and tells the window when its preview or the order's totals changed.
//
// Errors: a page runs its buttons through RunAction, so a database error becomes a
// message and never reaches the event loop.
// Threading: GUI thread only.
#include <QImage>
#include <QWidget>

#include <functional>

namespace quorvi::orders {
class OrderEditor;
}

namespace quorvi::ui {

class TOrderPage : public QWidget {
  Q_OBJECT
public:
  // tag: the page index of quorvi::orders::OrderPage.
  TOrderPage(orders::OrderEditor& editor, int tag, QWidget* parent = nullptr);

  int Tag() const { return Tag_; }
  orders::OrderEditor& Editor() const { return Editor_; }

  // Reads the page's labels and buttons again: when it becomes the visible page, and
  // after the order, its customer or the checked favourites changed.
  virtual void Refresh() = 0;
  // A row added or changed but not saved yet, and the page's own saving or dropping of
  // it, for the window that is being closed.
  virtual bool HasUnsavedRow() const { return false; }
  virtual bool SaveUnsavedRow() { return true; }
  virtual void DiscardUnsavedRow() {}
  // What the big preview at the right shows for this page; a null image clears it.
  virtual QImage Preview() const { return {}; }
  // The hint of the big preview (the photo lists name the photo shown); empty for none.
  virtual QString PreviewHint() const { return {}; }

signals:
  // Preview() has something else to show.
  void PreviewChanged();
  // The order's rows or amounts changed: the window refreshes the order row, the
  // summary and the left column's flags.
  void OrderChanged();

protected:
  // Runs a button's action; an exception is shown in the message box and the page
  // is refreshed, so it shows what the database now holds.
  void RunAction(const std::function<void()>& action);

private:
  orders::OrderEditor& Editor_;
  int Tag_;
};

} // namespace quorvi::ui
