#pragma once
// The order editor's questions as the order window asks them: the program's message box
// (caption "Quorvi") and the format selection window.
//
// Threading: GUI thread only.
#include "core/orders/OrderPrompts.h"

class QWidget;

namespace quorvi::ui {

class TOrderPromptsQt : public orders::IOrderPrompts {
public:
  explicit TOrderPromptsQt(QWidget* parent = nullptr) : Parent_(parent) {}

  void SetParent(QWidget* parent) { Parent_ = parent; }

  void ShowMessage(const std::string& text) override;
  void ShowResult(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  bool AskToRemove(const std::string& text) override;
  bool SelectFormat(orders::FormatSelection& selection) override;
  std::string Text(const char* fixed) const override;

private:
  QWidget* Parent_;
};

} // namespace quorvi::ui
