#pragma once
// While a transfer of the main window lets events run, nothing may start another on its
// FTP client or change what the running one works on: a lock disables the given widgets
// for its lifetime and counts itself in the window's counter. Widgets that were already
// disabled stay so afterwards; locks nest.
//
// Threading: GUI thread only.
#include <QPointer>
#include <QWidget>

#include <initializer_list>
#include <vector>

namespace quorvi::ui {

class TTransferLock {
public:
  TTransferLock(int& running, std::initializer_list<QWidget*> widgets);
  ~TTransferLock();
  TTransferLock(const TTransferLock&) = delete;
  TTransferLock& operator=(const TTransferLock&) = delete;

private:
  int& Running_;
  std::vector<QPointer<QWidget>> Disabled_;
};

} // namespace quorvi::ui
