// The main window on every desktop a customer may have: light and dark, at the default
// font and a larger one (and at 200 % in a run of its own), in both views: every
// control is named, every caption reads on its background, and no text is cut.
#include "ui/main/FavouritesPanel.h"
#include "ui/main/MainTitleBar.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/ProofPage.h"

#include "MainWindowFixture.h"
#include "ui/LanguageScope.h"
#include "ui/Screenshot.h"
#include "ui/WindowChecks.h"

#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

namespace quorvi::test {
namespace {

class MainAccessTest : public MainWindowFixture {
protected:
  // The window as the customer sees it after the desktop changed.
  QWidget& Shown() {
    QTest::qWait(50);
    return *Window;
  }

  void CheckBothViews(QWidget& window, const std::string& view) {
    for (bool single : {false, true}) {
      if (single != Window->Toolbar()->ViewToggle()->isChecked())
        Click(Window->Toolbar()->ViewToggle());
      QTest::qWait(50);
      const std::string where = view + (single ? ", single view" : ", grid");
      ExpectNamedControls(window, where.c_str());
      ExpectReadableCaptions(window, where.c_str());
      ExpectTextsFit(window, where.c_str());
    }
    Click(Window->Toolbar()->ViewToggle());
  }
};

// The screenshots of the scaled run are its own.
void Screenshot(QWidget& window, const std::string& view, const std::string& when, const QString& name) {
  const bool scaled = window.devicePixelRatioF() > 1.5;
  if (view == when && scaled == name.endsWith(QStringLiteral("-200")))
    SaveScreenshot(window, name);
}

TEST_F(MainAccessTest, BothViewsReadAndFitOnEveryDesktop) {
  EXPECT_EQ(Window->Favourites()->width(), ui::TForm_Main::kFavouritesWidth) << "the default look stays";
  EXPECT_EQ(Window->Toolbar()->ConfirmPayment()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
  OnEveryDesktop([this]() -> QWidget& { return Shown(); },
                 [this](QWidget& window, const char* view) {
                   CheckBothViews(window, view);
                   Screenshot(window, view, "dark", "main-window-dark");
                   Screenshot(window, view, "light, font 1.5x", "main-window-font150");
                   Screenshot(window, view, "light", "main-window-200");
                 });
}

TEST_F(MainAccessTest, ANarrowWindowKeepsEveryToolbarCommandAsAnIcon) {
  Window->resize(640, 800);
  QTest::qWait(50);
  ExpectTextsFit(*Window, "640 wide");
  for (QToolButton* button : {Window->Toolbar()->OpenService(), Window->Toolbar()->ConfirmPayment()}) {
    EXPECT_TRUE(Window->Toolbar()->rect().contains(button->geometry())) << button->text().toStdString();
    EXPECT_FALSE(button->accessibleName().isEmpty());
  }
  Window->resize(1200, 800);
  QTest::qWait(50);
  EXPECT_EQ(Window->Toolbar()->ConfirmPayment()->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << "texts come back";
}

class EnglishMainAccessTest : public MainAccessTest {
protected:
  LanguageScope English{app::Language::English};
};

TEST_F(EnglishMainAccessTest, EnglishTextsReadAndFitOnEveryDesktop) {
  OnEveryDesktop([this]() -> QWidget& { return Shown(); },
                 [this](QWidget& window, const char* view) {
                   CheckBothViews(window, view);
                   Screenshot(window, view, "light", "main-window-english");
                 });
}

} // namespace
} // namespace quorvi::test
