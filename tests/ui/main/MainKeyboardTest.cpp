// The main window with the keyboard alone and through assistive technology: its
// commands have keys, Enter and Escape move between the grid and the single view, Tab
// reaches the toolbar, and every control a screen reader can act on has a name.
#include "ui/main/FavouritesPanel.h"
#include "ui/main/MainTitleBar.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProofPage.h"
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/ProvinoControl.h"
#include "ui/viewer/ThumbControl.h"

#include "MainWindowFixture.h"
#include "ui/KeyboardInput.h"
#include "ui/WindowChecks.h"

#include <QAccessible>
#include <QApplication>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace quorvi;

namespace {

using quorvi::test::Key;

// Works the main window through the focused widget alone, so each step depends on where the step
// before left the focus. SetUp therefore activates the window on top of what the base fixture
// does; without an active window there is no focus widget to compare. The tests cover accessible
// names, the way from the grid to a proof and back, and the toolbar.
class MainKeyboardTest : public test::MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
  }
};

TEST_F(MainKeyboardTest, EveryControlAScreenReaderReachesIsNamedAndTheWindowIsAWindow) {
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(Window.get());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  for (bool single : {false, true}) {
    // The first pass checks the grid as it opened; the second switches to the single view.
    if (single)
      Click(Window->Toolbar()->ViewToggle());
    QStringList unnamed;
    test::CollectUnnamed(window, unnamed);
    EXPECT_TRUE(unnamed.isEmpty()) << (single ? "single view: " : "grid: ") << unnamed.join(", ").toStdString();
  }
  EXPECT_EQ(QAccessible::queryAccessibleInterface(Window->ProofPage()->AddToFavourites())->text(QAccessible::Name),
            QStringLiteral("Aggiungi la foto alle preferite"));
}

TEST_F(MainKeyboardTest, AProofIsOpenedMarkedAsFavouriteAndLeftWithKeysOnly) {
  ASSERT_EQ(QApplication::focusWidget(), Window->Grid()) << "the keyboard starts on the proofs";
  // Right moves from the first proof to the second, so Enter must open 2 of 24.
  Key(Qt::Key_Right);
  Key(Qt::Key_Return);
  ASSERT_EQ(Window->Pages()->currentIndex(), 1);
  EXPECT_EQ(Counter(), QStringLiteral("Foto: 00002  - (2 di 24)"));
  ASSERT_EQ(QApplication::focusWidget(), Window->ProofPage()->ViewProvino());

  // Compared with the count before, so the test does not depend on how many favourites there
  // already are.
  const int before = Session->Database().SQLPreferite().RecordCount();
  Key(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(Session->Database().SQLPreferite().RecordCount(), before + 1);

  Key(Qt::Key_Escape);
  EXPECT_EQ(Window->Pages()->currentIndex(), 0);
  EXPECT_EQ(QApplication::focusWidget(), Window->Grid());
  EXPECT_TRUE(Window->isVisible()) << "Escape does not close the main window";
}

TEST_F(MainKeyboardTest, TabReachesTheToolbarAndItsKeysOpenTheServiceWindow) {
  QWidget* reached = nullptr;
  // The limit of 40 keeps the loop from circling for ever when Tab never gets to the button.
  for (int i = 0; i < 40 && reached != Window->Toolbar()->OpenService(); ++i) {
    Key(Qt::Key_Tab);
    reached = QApplication::focusWidget();
  }
  EXPECT_EQ(reached, Window->Toolbar()->OpenService());

  bool opened = false;
  // Registered before Ctrl+O, as the service window has to be closed from within; the cancel
  // button is the fallback if Escape leaves it open.
  test::WhenShown<ui::TForm_SelectServizio>(Watcher, [&opened](ui::TForm_SelectServizio& w) {
    opened = true;
    QTest::keyClick(&w, Qt::Key_Escape);
    if (w.isVisible())
      w.AnnullaButton()->click();
  });
  Key(Qt::Key_O, Qt::ControlModifier);
  EXPECT_TRUE(opened);
}

} // namespace
