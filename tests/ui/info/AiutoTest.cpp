// The quick guide window: the guide of the data folder shown, nothing without one, and
// files that are not a short text read within bounds.
#include "ui/app/Aiuto.h"
#include "core/app/AppContext.h"

#include "support/TempDir.h"
#include "ui/WindowWatcher.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

using namespace quorvi;
using test::WhenShown;
using ui::TForm_Aiuto;

namespace {

// Checks the quick guide window and the reader behind it with guide files written into a data
// folder. Write replaces a file byte for byte, with no line-end conversion, so a test controls
// exactly what is read. Shown opens the window through ui::ShowAiuto, copies its text while it is
// open and closes it with its button. The last test calls ui::ReadGuide directly for odd
// encodings, binary data, an oversized file and a folder.
void Write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// What ShowAiuto shows for the data folder, read while the window is open.
QString Shown(const app::AppContext& context, const QString& screenshot = {}) {
  test::WindowWatcher watcher;
  QString text;
  // Starts as false, so the check at the end also fails if the window did not appear and the
  // handler did not run.
  bool readOnly = false;
  WhenShown<TForm_Aiuto>(watcher, [&](TForm_Aiuto& form) {
    text = form.Memo()->toPlainText();
    readOnly = form.Memo()->isReadOnly();
    EXPECT_EQ(form.windowTitle(), "Guida rapida");
    if (!screenshot.isEmpty()) {
      EXPECT_TRUE(form.grab().save(screenshot));
    }
    // ShowAiuto waits for the window to close, so this click is what lets it return.
    QTest::mouseClick(form.CloseButton(), Qt::LeftButton);
  });
  ui::ShowAiuto(context, nullptr);
  EXPECT_TRUE(readOnly);
  return text;
}

TEST(Aiuto, TheGuideOfTheDataFolderIsShownAndAMissingOneLeavesItEmpty) {
  test::TempDir data;
  app::AppContext context;
  context.DataFolder = data.Path();
  EXPECT_EQ(Shown(context), "");

  Write(data / "Guida.txt", "Guida rapida\r\n\r\nPremi \"Preferite\" per rivedere le foto già scelte.\r\n");
  EXPECT_EQ(Shown(context), "Guida rapida\n\nPremi \"Preferite\" per rivedere le foto già scelte.\n");
}

TEST(Aiuto, TheShippedGuideIsShown) {
  const std::filesystem::path shipped = std::filesystem::path(QUORVI_SOURCE_DIR) / "data" / "Guida.txt";
  app::AppContext context;
  context.DataFolder = shipped.parent_path();
  const QString text = Shown(context, "/tmp/shot_about_aiuto.png");
  // A replacement character would mean that some bytes of the shipped guide could not be decoded.
  EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
  for (const char* words : {"richiedilo adesso!", "Preferite", "Conferma ordine", "Conferma pagamento",
                            "Scarica listini", "Impostazioni..."})
    EXPECT_TRUE(text.contains(QString::fromUtf8(words))) << words;
  EXPECT_LT(std::filesystem::file_size(shipped), static_cast<uintmax_t>(ui::kGuideMaxBytes));
}

TEST(Aiuto, FilesThatAreNotAShortTextAreReadWithinBounds) {
  test::TempDir data;
  const auto file = data / "Guida.txt";
  struct Case {
    const char* Name;
    std::string Bytes;
    QString Expected;
  };
  // The first bytes are not valid UTF-8 and are read as Windows-1252, where E0 is "à" and 80 is
  // "€". Binary data gives an empty text, and the UTF-8 mark is not part of the result.
  const Case cases[] = {
      {"Windows-1252", "Citt\xe0 \x80 5", QString::fromUtf8("Città € 5")},
      {"binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), ""},
      {"UTF-8 with a mark", "\xef\xbb\xbfPerch\xc3\xa9", QString::fromUtf8("Perché")},
  };
  for (const Case& c : cases) {
    Write(file, c.Bytes);
    EXPECT_EQ(ui::ReadGuide(file), c.Expected) << c.Name;
  }

  // A file three times the limit is cut to exactly the limit.
  Write(file, std::string(3 * ui::kGuideMaxBytes, 'a'));
  EXPECT_EQ(ui::ReadGuide(file).size(), ui::kGuideMaxBytes);
  EXPECT_EQ(ui::ReadGuide(data.Path()), "") << "a folder";
}

} // namespace
