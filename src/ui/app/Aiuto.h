#pragma once
// "Guida rapida": the quick guide Guida.txt of the data folder, read-only.
//
// Threading: GUI thread only.
#include "ui/app/LocalizedForms.h"

#include <QString>

#include <cstdint>
#include <filesystem>

class QPlainTextEdit;
class QPushButton;

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::ui {

inline constexpr const char* kGuideFileName = "Guida.txt";
// A quick guide is a few pages; more than this is not read.
inline constexpr int64_t kGuideMaxBytes = 1 << 20;

// The guide's text: UTF-8, or Windows-1252 when it is not valid UTF-8, line ends made
// plain. Empty when the file is missing, unreadable or not text; only the first
// kGuideMaxBytes of a larger file.
QString ReadGuide(const std::filesystem::path& file);

class TForm_Aiuto : public TLocalizedForm {
  Q_OBJECT
public:
  explicit TForm_Aiuto(const std::filesystem::path& guideFile, QWidget* parent = nullptr);

  QPlainTextEdit* Memo() const { return GuideText_; }
  QPushButton* CloseButton() const { return btnClose_; }

private:
  QPlainTextEdit* GuideText_;
  QPushButton* btnClose_;
};

void ShowAiuto(const app::AppContext& context, QWidget* parent);

// F1 in `window` shows the guide, except while a transfer locks the window.
void AddGuideKey(QWidget* window, const app::AppContext& context);

} // namespace quorvi::ui
