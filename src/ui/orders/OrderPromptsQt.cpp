/*
 * Turns the questions of the order editor into windows and their answers into plain values.
 * Message texts pass through CoreText before they are shown, and the TArrowWhileAsking object of a
 * method lives until its window has closed.
 */
#include "ui/orders/OrderPromptsQt.h"

#include "ui/app/CoreText.h"
#include "ui/app/MsgBox.h"
#include "ui/app/WaitCursor.h"
#include "ui/orders/SelectFotoLibro.h"

namespace quorvi::ui {

void TOrderPromptsQt::ShowMessage(const std::string& text) {
  TArrowWhileAsking arrow;
  MsgBox({.Caption = QStringLiteral("Quorvi"),
          .Text = CoreText(text),
          .Icon = MsgIcon::Attention,
          .DefaultResult = mrOk,
          .Width = 350});
}

void TOrderPromptsQt::ShowResult(const std::string& text) {
  TArrowWhileAsking arrow;
  ShowResultBox(QStringLiteral("Quorvi"), CoreText(text), 350);
}

bool TOrderPromptsQt::AskYesNo(const std::string& text) {
  TArrowWhileAsking arrow;
  // A result other than mrYes counts as a no.
  return MsgBox({.Caption = QStringLiteral("Quorvi"),
                 .Text = CoreText(text),
                 .Icon = MsgIcon::Question,
                 .DefaultResult = mrYes,
                 .Width = 350,
                 .ShowOk = false,
                 .ShowNo = true,
                 .ShowSi = true}) == mrYes;
}

// Differs from AskYesNo in the default answer: here it is mrNo, so accepting the default removes
// nothing.
bool TOrderPromptsQt::AskToRemove(const std::string& text) {
  TArrowWhileAsking arrow;
  return MsgBox({.Caption = QStringLiteral("Quorvi"),
                 .Text = CoreText(text),
                 .Icon = MsgIcon::Question,
                 .DefaultResult = mrNo,
                 .Width = 350,
                 .ShowOk = false,
                 .ShowNo = true,
                 .ShowSi = true}) == mrYes;
}

// The same CoreText conversion as in the boxes, handed back to core as UTF-8.
std::string TOrderPromptsQt::Text(const char* fixed) const {
  return CoreText(fixed).toStdString();
}

bool TOrderPromptsQt::SelectFormat(orders::FormatSelection& selection) {
  TArrowWhileAsking arrow;
  return SelectFormatWindow(selection, Parent_, Context_);
}

} // namespace quorvi::ui
