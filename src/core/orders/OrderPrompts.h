#pragma once
// What the order editor asks of the user. The order window implements it with its
// message box and the format selection window; tests script it. Every call is made on
// the editor's thread and returns the user's answer; the editor shows no window itself.
#include <string>

namespace quorvi::orders {

class FormatSelection;

class IOrderPrompts {
public:
  virtual ~IOrderPrompts() = default;
  // An OK box (caption "Quorvi").
  virtual void ShowMessage(const std::string& text) = 0;
  // An OK box telling a good outcome (the order confirmed): the information icon, and
  // a click still on its way from the button that led here does not dismiss it unread.
  virtual void ShowResult(const std::string& text) { ShowMessage(text); }
  // A Yes/No box; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
  // A Yes/No box for what cannot be undone: No is the default answer.
  virtual bool AskToRemove(const std::string& text) { return AskYesNo(text); }
  // Shows the selection's price table until the user closes it. "Seleziona" calls
  // selection.Seleziona() and closes only when it succeeds (otherwise it shows the
  // message it returns); true when the window closed that way, false for "Annulla".
  virtual bool SelectFormat(FormatSelection& selection) = 0;
  // A fixed text of texts:: (or a mode's caption) in the user's language, for the
  // messages the editor composes from several of them or fills in; Italian here.
  virtual std::string Text(const char* fixed) const { return fixed; }
};

// `fixed` in the language of `prompts`, Italian without.
inline std::string TextIn(const IOrderPrompts* prompts, const char* fixed) {
  return prompts ? prompts->Text(fixed) : fixed;
}

} // namespace quorvi::orders
