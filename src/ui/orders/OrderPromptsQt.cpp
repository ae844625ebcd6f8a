#include "ui/orders/OrderPromptsQt.h"

#include "ui/app/MsgBox.h"
#include "ui/app/WaitCursor.h"
#include "ui/orders/SelectFotoLibro.h"

namespace quorvi::ui {

void TOrderPromptsQt::ShowMessage(const std::string& text) {
  TArrowWhileAsking arrow;
  MsgBox(QStringLiteral("Quorvi"), QString::fromStdString(text), 4, mrOk, 120, 350, false, true, false, false, false);
}

void TOrderPromptsQt::ShowResult(const std::string& text) {
  TArrowWhileAsking arrow;
  ShowResultBox(QStringLiteral("Quorvi"), QString::fromStdString(text), 350);
}

bool TOrderPromptsQt::AskYesNo(const std::string& text) {
  TArrowWhileAsking arrow;
  return MsgBox(QStringLiteral("Quorvi"), QString::fromStdString(text), 1, mrYes, 120, 350, false, false, true, false,
                true) == mrYes;
}

bool TOrderPromptsQt::AskToRemove(const std::string& text) {
  TArrowWhileAsking arrow;
  return MsgBox(QStringLiteral("Quorvi"), QString::fromStdString(text), 1, mrNo, 120, 350, false, false, true, false,
                true) == mrYes;
}

bool TOrderPromptsQt::SelectFormat(orders::FormatSelection& selection) {
  TArrowWhileAsking arrow;
  return SelectFormatWindow(selection, Parent_);
}

} // namespace quorvi::ui
