#pragma once
// Base of the program's windows. Mirroring for right-to-left languages is Qt's layout
// direction; a language change reaches every open form through the main form.
//
// Threading: GUI thread only.
#include <QDialog>
#include <QLocale>

namespace quorvi::ui {

class TLocalizedForm : public QDialog {
  Q_OBJECT
public:
  explicit TLocalizedForm(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

  // Mirrors the layout. With allLevels the whole tree below the form follows; otherwise
  // only the form's direct children are mirrored.
  virtual void FlipChildren(bool allLevels);
  // Called on the main form: forwards the language to every other open form, then
  // mirrors when the reading direction of the new language differs from the last one.
  virtual void UpdateTranslation(QLocale::Language language);

  // The language the forms were last told about (Italian at start).
  static QLocale::Language CurrentLanguage();

protected:
  // A form with a parent opens centred on the parent's window (kept on its screen) the
  // first time it shows.
  void showEvent(QShowEvent* event) override;

private:
  void TakeTranslation(Qt::LayoutDirection previous, QLocale::Language language);

  bool Placed_ = false;
};

} // namespace quorvi::ui
