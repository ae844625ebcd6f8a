// The service windows on every desktop and by keyboard alone: the service list starts
// on its list (on the code field when nothing is listed), Enter chooses, Escape is
// "Annulla" where the choice may be put off.
#include "ui/services/DownPreview.h"
#include "ui/services/SelectServizio.h"

#include "ServiceWindowFixture.h"
#include "ui/KeyboardInput.h"
#include "ui/Screenshot.h"
#include "ui/WindowChecks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <memory>

using namespace quorvi;
using test::ServiceWindowTest;
using test::WhenShown;
using ui::TForm_DownPreview;
using ui::TForm_SelectServizio;

namespace {

using quorvi::test::Activate;
using quorvi::test::Key;

// Activation follows show() because the tests read QApplication::focusWidget(), which is null
// while no window of the application has the keyboard focus.
void ShowActive(QWidget& window) {
  window.show();
  Activate(window);
}

class ServicesAccessTest : public ServiceWindowTest {
protected:
  // Two services are activated so that the list has a second row for the keys to move to. The
  // selected service and CurrentServiceIndex are both set to 0, the row the key tests start from.
  // A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ServiceWindowTest::SetUp();
    ASSERT_TRUE(customer::ActivateService(Context, "RITRATTI"));
    ASSERT_TRUE(customer::ActivateService(Context, "RECITA26"));
    ASSERT_EQ(customer::SelectService(Context, 0).Result, customer::kServiceChosen);
    Context.CurrentServiceIndex = 0;
  }
};

TEST_F(ServicesAccessTest, TheServiceListReadsAndFitsOnEveryDesktop) {
  std::unique_ptr<TForm_SelectServizio> form;
  test::OnEveryDesktop(
      [&]() -> QWidget& {
        // The new window is built before the assignment destroys the one from the call before, so
        // the reference returned last stays valid until then.
        form = std::make_unique<TForm_SelectServizio>(Context, true, nullptr, nullptr);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // Lets the event loop handle layout and paint events still waiting after the exposure,
        // before the window is measured.
        QTest::qWait(30);
        return *form;
      },
      [](QWidget& window, const char* view) {
        test::ExpectUsableByEveryone(window, view);
        // The usability check has already run for this view; only the pictures are left out on a
        // dense screen.
        if (window.devicePixelRatioF() > 1.5)
          return;
        // Wrapped in a std::string so that the text is compared and not the address of the
        // literal.
        if (std::string(view) == "dark")
          test::SaveScreenshot(window, "select-service-dark");
        if (std::string(view) == "light, font 1.5x")
          test::SaveScreenshot(window, "select-service-font150");
      });
}

// While a download runs, as the customer sees the window: the desktop changes under it.
TEST(DownloadWindowAccess, TheRunningDownloadReadsAndFitsOnEveryDesktop) {
  // The form's constructor takes the callback, so the callback has to exist first and reaches the
  // form through this pointer. It is filled before exec(), and the callback must not run earlier,
  // as it dereferences it.
  TForm_DownPreview* shown = nullptr;
  const auto download = [&shown](const customer::TransferHooks& hooks) {
    // The two values agree: 16 of 40 is 0.4, which is 400 in thousandths.
    hooks.OnProgress(400, "Stato: 16K di 40K");
    test::OnEveryDesktop(
        [&]() -> QWidget& {
          // The same window is handed back each time, unlike the service list above, so it needs a
          // moment to take up the changed desktop.
          QTest::qWait(30);
          return *shown;
        },
        [](QWidget& window, const char* view) {
          test::ExpectUsableByEveryone(window, view);
          if (window.devicePixelRatioF() > 1.5)
            return;
          if (std::string(view) == "dark")
            test::SaveScreenshot(window, "download-window-dark");
          if (std::string(view) == "light, font 1.5x")
            test::SaveScreenshot(window, "download-window-font150");
        });
    return true;
  };
  TForm_DownPreview form(download);
  shown = &form;
  EXPECT_EQ(form.exec(), ui::kDownloadSucceeded);
  // Read after the larger font has come and gone, so a window left at a size grown for it would
  // fail here.
  EXPECT_EQ(form.size(), QSize(440, 190)) << "the default font keeps the default size";
}

TEST_F(ServicesAccessTest, TheListIsChosenFromAndLeftWithKeysOnly) {
  int index = 0;
  bool started = false;
  // The action is registered before SelectServizio is called, because that call comes back only
  // when the window has closed. The focus is noted before the first key, since the keys may move
  // it.
  WhenShown<TForm_SelectServizio>(Watcher, [&started](TForm_SelectServizio& form) {
    Activate(form);
    started = QApplication::focusWidget() == form.StringGrid();
    Key(Qt::Key_Down);
    Key(Qt::Key_Return);
    // If the keys did not close the window, this does, so that a failure shows up as a wrong
    // result instead of a test that never ends.
    if (form.isVisible())
      form.done(-1);
  });
  EXPECT_EQ(ui::SelectServizio(nullptr, Context, index, true, {}, {}), customer::kServiceChosen);
  EXPECT_TRUE(started) << "the keyboard starts on the list";
  EXPECT_EQ(index, 1);

  // The second round starts on the service chosen in the first, and Escape has to leave `index` at
  // 1.
  Context.CurrentServiceIndex = 1;
  WhenShown<TForm_SelectServizio>(Watcher, [](TForm_SelectServizio& form) {
    Activate(form);
    Key(Qt::Key_Escape);
    if (form.isVisible())
      form.done(-1);
  });
  EXPECT_EQ(ui::SelectServizio(nullptr, Context, index, true, {}, {}), customer::kServiceUnchanged)
      << "Escape is Annulla";
  EXPECT_EQ(index, 1);
}

TEST_F(ServicesAccessTest, TabReachesEveryControlAndEnterPressesTheOneReached) {
  bool requested = false;
  TForm_SelectServizio form(Context, true, nullptr, [&requested] { requested = true; });
  ShowActive(form);
  QList<QWidget*> reached;
  // Twelve steps are more than the seven controls expected below, so the focus has room to go
  // right round. Only the first visit to a control is kept, which makes its position in `reached`
  // the order of first arrival.
  for (int i = 0; i < 12; ++i) {
    if (!reached.contains(QApplication::focusWidget()))
      reached << QApplication::focusWidget();
    Key(Qt::Key_Tab);
  }
  for (QWidget* control :
       QList<QWidget*>{form.StringGrid(), form.Edit1(), form.ActivateButton(), form.CodeRequestLink(),
                       form.RedownloadButton(), form.SelectButton(), form.AnnullaButton()})
    EXPECT_TRUE(reached.contains(control)) << control->objectName().toStdString();
  // indexOf gives -1 for a control that was never reached, which would pass as "earlier"; the
  // contains() checks above are what rule that out.
  EXPECT_LT(reached.indexOf(form.StringGrid()), reached.indexOf(form.Edit1())) << "the order follows the layout";
  EXPECT_LT(reached.indexOf(form.Edit1()), reached.indexOf(form.SelectButton()));

  // The focus is set directly, so this part does not depend on the Tab order. Return has to reach
  // the callback given to the constructor and leave the window open.
  form.CodeRequestLink()->setFocus();
  Key(Qt::Key_Return);
  EXPECT_TRUE(requested) << "Enter on the link follows it, it does not choose the service";
  EXPECT_TRUE(form.isVisible());

  form.AnnullaButton()->setFocus();
  Key(Qt::Key_Return);
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(form.result(), customer::kServiceUnchanged);
}

TEST_F(ServicesAccessTest, WithNothingListedTheKeyboardStartsOnTheCodeAndEscapeCannotSkipTheChoice) {
  // Cleared before the form is built, with the choice made compulsory by the `false` passed next.
  Context.Services->clear();
  TForm_SelectServizio form(Context, false, nullptr, nullptr);
  ShowActive(form);
  EXPECT_EQ(QApplication::focusWidget(), form.Edit1());
  Key(Qt::Key_R);
  EXPECT_EQ(form.Edit1()->text(), "R") << "what is typed first is not lost";
  Key(Qt::Key_Escape);
  EXPECT_TRUE(form.isVisible()) << "the compulsory choice stays";
}

} // namespace
