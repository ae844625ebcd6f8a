#pragma once
// The privacy notice the first-run dialog links to: how the studio keeps and uses the
// customer's data and how to have them corrected or deleted, with the studio's name
// and contacts from the deployment settings.
//
// Threading: GUI thread only.
#include "ui/app/LocalizedForms.h"

class QPlainTextEdit;
class QPushButton;

namespace quorvi::app {
struct StudioSettings;
}

namespace quorvi::ui {

// The notice's text for a studio.
QString PrivacyNoticeText(const app::StudioSettings& studio);

class TForm_Informativa : public TLocalizedForm {
  Q_OBJECT
public:
  explicit TForm_Informativa(const app::StudioSettings& studio, QWidget* parent = nullptr);

  QPlainTextEdit* Text() const { return NoticeText_; }
  QPushButton* ChiudiButton() const { return btnChiudi_; }

protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QPlainTextEdit* NoticeText_;
  QPushButton* btnChiudi_;
};

// Shows the notice modally over `parent`.
int ShowInformativa(QWidget* parent, const app::StudioSettings& studio);

} // namespace quorvi::ui
