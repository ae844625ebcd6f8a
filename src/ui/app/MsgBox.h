#pragma once
// The program's only message box: frameless, its own title strip, an icon, a
// word-wrapped text that grows the box, and up to five buttons.
//
// Threading: GUI thread only.
#include "ui/app/LocalizedForms.h"

#include <QElapsedTimer>
#include <QString>

#include <array>

class QPushButton;

namespace quorvi::ui {

class TTitleStrip;
class TMsgBoxPanel;

inline constexpr int mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7, mrYesToAll = 10;

struct TMsgBoxButton {
  const char* Name;
  const char* Caption;
  int Tag;
  int Result;
};

// Left to right in the button strip.
inline constexpr std::array<TMsgBoxButton, 5> kMsgBoxButtons = {{
    {"btnSi", QT_TRANSLATE_NOOP("MsgBox", "&Sì"), 1, mrYes},
    {"btnSiTutti", QT_TRANSLATE_NOOP("MsgBox", "Sì a &tutti"), 2, mrYesToAll},
    {"btnNo", QT_TRANSLATE_NOOP("MsgBox", "&No"), 3, mrNo},
    {"btnOk", QT_TRANSLATE_NOOP("MsgBox", "&Ok"), 5, mrOk},
    {"btnAnnulla", QT_TRANSLATE_NOOP("MsgBox", "&Annulla"), 4, mrCancel},
}};

// The box is this much taller than its text: title strip, margins and button strip.
inline constexpr int kMsgBoxChrome = 87;
// The text is this much narrower than the box: icon, indents and margins.
inline constexpr int kMsgBoxTextInset = 67;

// The result a button's tag stands for, 0 for an unknown tag.
int MsgBoxResultOfTag(int tag);
// The index in kMsgBoxButtons of the button that is default for a result, or -1.
int MsgBoxDefaultIndex(int defaultResult);
// The box grows to fit its text, never shrinks below the height asked for.
int MsgBoxHeight(int requested, int measuredTextHeight);

// The pictures of MsgBoxIcons(), by what they say.
enum class MsgIcon { Information = 0, Question = 1, Error = 2, Identity = 3, Attention = 4 };

// What a box shows; name only what differs from an information box with "Ok":
//   MsgBox({.Caption = "Quorvi", .Text = text, .Icon = MsgIcon::Error, .Width = 360});
struct TMsgBoxOptions {
  QString Caption;
  QString Text;
  MsgIcon Icon = MsgIcon::Information;
  int DefaultResult = 0;
  int Height = 120;
  int Width = 250;
  bool ShowAnnulla = false, ShowOk = true, ShowNo = false, ShowSiTutti = false, ShowSi = false;
  // Clicks and keys that arrive this soon after the box shows are ignored: the second
  // click of a double click on the button that opened it must not dismiss it unread.
  int IgnoreInputMs = 0;
};

inline constexpr int kResultBoxGuardMs = 400;

class TForm_MsgBox : public TLocalizedForm {
  Q_OBJECT
public:
  explicit TForm_MsgBox(QWidget* parent = nullptr);

  // Sizes the box to its text, fills it in and picks the default button.
  void Setup(const TMsgBoxOptions& options);

  QPushButton* Button(int index) const { return Buttons_[static_cast<size_t>(index)]; }
  QPushButton* DefaultButton() const { return Default_; }
  TTitleStrip* TitleStrip() const { return Title_; }
  TMsgBoxPanel* Panel() const { return Panel_; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

private slots:
  void btnSiClick();

private:
  bool Guarded() const { return Shown_.isValid() && Shown_.elapsed() < IgnoreInputMs_; }

  TTitleStrip* Title_;
  TMsgBoxPanel* Panel_;
  QElapsedTimer Shown_;
  int IgnoreInputMs_ = 0;
  std::array<QPushButton*, kMsgBoxButtons.size()> Buttons_{};
  QPushButton* Default_ = nullptr;
};

// Shows a fresh box modally and returns the result of the button that closed it.
int MsgBox(const TMsgBoxOptions& options);
// An OK box with the information icon for a good outcome, guarded against the rest of
// a double click.
void ShowResultBox(const QString& caption, const QString& text, int width);

} // namespace quorvi::ui
