#pragma once
// The order editor's questions as the order window asks them: the program's message box
// (caption "Quorvi") and the format selection window.
//
// Threading: GUI thread only.
#include "core/orders/OrderPrompts.h"

class QWidget;

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::ui {

class TOrderPromptsQt : public orders::IOrderPrompts {
public:
  // With a context, F1 in the format selection window shows its quick guide.
  explicit TOrderPromptsQt(QWidget* parent = nullptr, const app::AppContext* context = nullptr)
      : Parent_(parent), Context_(context) {}

  void SetParent(QWidget* parent) { Parent_ = parent; }

  void ShowMessage(const std::string& text) override;
  void ShowResult(const std::string& text) override;
  bool AskYesNo(const std::string& text) override;
  bool AskToRemove(const std::string& text) override;
  bool SelectFormat(orders::FormatSelection& selection) override;
  std::string Text(const char* fixed) const override;

private:
  QWidget* Parent_;
  const app::AppContext* Context_;
};

} // namespace quorvi::ui
