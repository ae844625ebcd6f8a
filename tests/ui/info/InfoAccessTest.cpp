// The information window, the quick guide and the order-number mailing on every desktop
// (light, dark, larger font) and with the keyboard alone: names for assistive
// technology, captions and list rows that read, texts that fit, and keys for each path.
#include "ui/app/Aiuto.h"
#include "ui/info/About.h"
#include "ui/info/NumOrdSend.h"

#include "core/db/Sql.h"
#include "core/db/Tdm_Main.h"
#include "ui/app/RowSetGrid.h"

#include "core/customer/CustomerFixture.h"
#include "ui/KeyboardInput.h"
#include "ui/Screenshot.h"
#include "ui/WindowChecks.h"
#include "ui/WindowWatcher.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

#include <fstream>
#include <memory>

using namespace quorvi;
using test::WhenShown;

namespace {

using quorvi::test::Activate;
using quorvi::test::Key;
using quorvi::test::TabRound;

// Opens the information window, the quick guide and the order-number mailing on each desktop
// variant, then works them by keyboard alone. SetUp prepares an activated identity, its database
// and a short guide file; Show keeps one window at a time and waits until it is active, because
// the key helpers act on whatever has the focus. CheckWindow applies the general usability checks
// and saves a picture, while ExpectReadableRows measures the contrast of list rows in the drawn
// image. TearDown releases the window before the database it works on.
class InfoAccessTest : public test::CustomerServers {
protected:
  void SetUp() override {
    CustomerServers::SetUp();
    ActivateAndOpen("SCUOLAVERDI");
    Dm = std::make_unique<db::Tdm_Main>(Context);
    ASSERT_FALSE(Dm->OpenDatabase());
    std::ofstream(Context.DataFolder / ui::kGuideFileName)
        << "Guida rapida\n\nScegli le foto, aggiungile alle preferite e ordina.\n";
    Watcher.AnswerMessages({});
  }

  void TearDown() override {
    Window.reset();
    Dm.reset();
  }

  // Shows a new window of type T, active, in place of the last one.
  template <class T, class... Args> T& Show(Args&&... args) {
    // The last window goes before the next is built, so the two do not compete for activation and
    // focus.
    Window.reset();
    auto window = std::make_unique<T>(std::forward<Args>(args)...);
    // Taken before the pointer moves into Window, which knows the object merely as a QWidget;
    // callers need the real type.
    T& shown = *window;
    Window = std::move(window);
    shown.show();
    shown.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
    return shown;
  }

  static void CheckWindow(QWidget& window, const char* view, const QString& shot) {
    test::ExpectUsableByEveryone(window, view);
    // The view's name becomes part of a file name: ", " turns into "_" and dots are dropped, so
    // "a, 1.5" would end as "a_15".
    test::SaveScreenshot(window, shot + "_" + QString::fromLatin1(view).replace(", ", "_").replace(".", ""));
  }

  std::unique_ptr<db::Tdm_Main> Dm;
  std::unique_ptr<QWidget> Window;
  test::WindowWatcher Watcher;
};

// The contrast of each row's text as the list draws it, selected and not.
void ExpectReadableRows(QAbstractItemView& view, const QModelIndexList& rows, const char* desktop) {
  QWidget& window = *view.window();
  QCoreApplication::processEvents();
  // On a scaled desktop the grabbed picture has more pixels than the window has units. Scaling it
  // back to the window's size lets widget coordinates address its pixels directly.
  const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32).scaled(window.size());
  for (const QModelIndex& row : rows) {
    const QRect cell = view.visualRect(row);
    // visualRect is relative to the viewport, while the picture covers the whole window, so the
    // corner is mapped across.
    const QRect area(view.viewport()->mapTo(&window, cell.topLeft()), cell.size());
    EXPECT_GE(test::CaptionContrast(picture, area.intersected(picture.rect())), 4.5)
        << desktop << ": " << view.objectName().toStdString() << " row " << row.row() << " \""
        << row.data().toString().toStdString() << "\"";
  }
}

TEST_F(InfoAccessTest, AboutOnEveryDesktop) {
  test::OnEveryDesktop([this]() -> QWidget& { return Show<ui::TForm_About>(Context, *Dm, nullptr); },
                       [](QWidget& window, const char* view) {
                         auto& about = static_cast<ui::TForm_About&>(window);
                         // All three pages are checked in the same window, each with a picture of
                         // its own.
                         for (int page = 0; page < 3; ++page) {
                           about.ShowPage(page);
                           CheckWindow(about, view, QStringLiteral("about_page%1").arg(page));
                         }
                       });
}

TEST_F(InfoAccessTest, AiutoOnEveryDesktop) {
  test::OnEveryDesktop([this]() -> QWidget& { return Show<ui::TForm_Aiuto>(Context.DataFolder / ui::kGuideFileName); },
                       [](QWidget& window, const char* view) { CheckWindow(window, view, QStringLiteral("aiuto")); });
}

// Numbers waiting in the list (one selected) beside a number sent before.
TEST_F(InfoAccessTest, NumOrdSendOnEveryDesktop) {
  db::Execute(Dm->Db(), "INSERT INTO NORDMAIL (NUMORDINE, DATAINVIO, INVIATO) VALUES "
                        "('Y25061QRST', '2025-03-02 09:05:07.000', 1), ('Y25062QRST', '2025-03-03 10:00:00.000', 1)");
  // The sent numbers are committed before the first window reads them, and they serve every
  // desktop variant.
  Dm->CommitRetaining();
  test::OnEveryDesktop(
      [this]() -> QWidget& {
        auto& form = Show<ui::TForm_NumOrdSend>(*Dm, Context);
        for (const char* number : {"A26349XK7Z", "B26350MN01", "C26351PQ02"}) {
          form.Edit1()->setText(QString::fromLatin1(number));
          form.btnAggiungi()->click();
        }
        // Selects the second sent number, so the grid check below covers a plain row (0) and the
        // selected one (1).
        form.SentOrdersGrid()->setCurrentIndex(form.SentOrdersGrid()->model()->index(1, 0));
        return form;
      },
      [](QWidget& window, const char* view) {
        auto& form = static_cast<ui::TForm_NumOrdSend&>(window);
        CheckWindow(form, view, QStringLiteral("numordsend"));
        // The entries' own light rows; the selected one is in the desktop's highlight.
        QListWidget& list = *form.lbListaOrdini();
        ExpectReadableRows(list, {list.model()->index(0, 0), list.model()->index(1, 0)}, view);
        ui::TRowSetGrid& grid = *form.SentOrdersGrid();
        ExpectReadableRows(grid, {grid.model()->index(0, 0), grid.model()->index(0, 1), grid.model()->index(1, 1)},
                           view);
      });
}

TEST_F(InfoAccessTest, AboutTurnsItsPagesByKeysAndClosesOnEscape) {
  auto& about = Show<ui::TForm_About>(Context, *Dm, nullptr);
  ASSERT_EQ(QApplication::focusWidget(), about.Tab(0)) << "the keyboard starts on the tab shown";

  // The tabs are tabs to a screen reader; the pressed one is selected.
  QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(about.Tab(1));
  // The interface stays linked to the button and answers with its present state, so the one
  // fetched here reads unselected now and selected after the arrow key.
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->role(), QAccessible::PageTab);
  EXPECT_EQ(tab->text(QAccessible::Name), QStringLiteral("Ringraziamenti"));
  EXPECT_FALSE(tab->state().selected);

  // One arrow key must move three things together: the page, the focus and the state told to a
  // screen reader.
  Key(Qt::Key_Right);
  EXPECT_EQ(about.Notebook()->currentIndex(), 1);
  EXPECT_EQ(QApplication::focusWidget(), about.Tab(1));
  EXPECT_TRUE(tab->state().selected);
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(about.Notebook()->currentIndex(), 2);
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(about.Notebook()->currentIndex(), 0) << "round to the first page";
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(about.Notebook()->currentIndex(), 2);
  ASSERT_EQ(QApplication::focusWidget(), about.Tab(2));

  // On the updates page Tab goes down the window: the tab shown (the others are a
  // tab bar's, reached by the arrows), "Ordini...", the page's commands,
  // "Impostazioni..." and "Chiudi".
  const std::vector<QWidget*> expected{about.Tab(2),
                                       about.OrdiniButton(),
                                       about.UpdateButton(),
                                       about.DownListiniButton(),
                                       about.ImpostaFtpButton(),
                                       about.ChiudiButton()};
  // The round is taken on the updates page because the update and download buttons belong to it.
  EXPECT_EQ(TabRound(), expected);

  bool guide = false;
  WhenShown<ui::TForm_Aiuto>(Watcher, [&guide](ui::TForm_Aiuto& form) {
    guide = form.Memo()->toPlainText().startsWith("Guida rapida");
    // To the dialog: offscreen it does not always become the active window.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    // The key press that opened the guide returns when the guide closes. If Escape did not work,
    // reject() ends it, so the test fails without hanging.
    if (form.isVisible())
      form.reject();
  });
  Key(Qt::Key_F1);
  EXPECT_TRUE(guide);
  ASSERT_TRUE(about.isVisible());
  // After the dialog the main window may not be active, and the next key would then miss it.
  Activate(about);

  Key(Qt::Key_Escape);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), ui::mrCancel);
}

TEST_F(InfoAccessTest, AboutEnterClosesAndAltOOpensTheOrderNumbers) {
  auto& about = Show<ui::TForm_About>(Context, *Dm, nullptr);
  bool mailing = false;
  WhenShown<ui::TForm_NumOrdSend>(Watcher, [&mailing](ui::TForm_NumOrdSend& form) {
    // The entry field must have the focus as soon as the window opens, so a number can be typed
    // without a Tab first.
    mailing = form.focusWidget() == form.Edit1();
    QTest::keyClick(form.focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    if (form.isVisible())
      form.reject();
  });
  Key(Qt::Key_O, Qt::AltModifier);
  EXPECT_TRUE(mailing);
  ASSERT_TRUE(about.isVisible());
  Activate(about);
  // Enter gives the same result as Escape, so a caller sees a plain close either way.
  Key(Qt::Key_Return);
  EXPECT_FALSE(about.isVisible());
  EXPECT_EQ(about.result(), ui::mrCancel);
}

TEST_F(InfoAccessTest, AiutoScrollsByKeysAndClosesOnEnterOrEscape) {
  // Two hundred empty lines make the text taller than the window, so there is something to scroll.
  std::ofstream(Context.DataFolder / ui::kGuideFileName, std::ios::trunc) << std::string(200, '\n') << "ultima riga\n";
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    auto& guide = Show<ui::TForm_Aiuto>(Context.DataFolder / ui::kGuideFileName);
    ASSERT_EQ(QApplication::focusWidget(), guide.Memo());
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(guide.Memo()->verticalScrollBar()->value(), guide.Memo()->verticalScrollBar()->maximum());
    // With no scroll range, value and maximum would both be 0 and the check above would pass
    // without showing anything.
    EXPECT_GT(guide.Memo()->verticalScrollBar()->value(), 0);
    Key(Qt::Key_PageUp);
    EXPECT_LT(guide.Memo()->verticalScrollBar()->value(), guide.Memo()->verticalScrollBar()->maximum());
    Key(key);
    EXPECT_FALSE(guide.isVisible()) << key;
  }
}

TEST_F(InfoAccessTest, NumOrdSendListIsBuiltAndTrimmedWithKeysOnly) {
  auto& form = Show<ui::TForm_NumOrdSend>(*Dm, Context);
  ASSERT_EQ(QApplication::focusWidget(), form.Edit1());
  for (const char* number : {"a26349xk7z", "b26350mn01", "c26351pq02"}) {
    // The keys go to whatever has the focus, so from the second number on this also shows that
    // Return left it in the entry. Lower case goes in, and the list holds capitals.
    QTest::keyClicks(QApplication::focusWidget(), number);
    Key(Qt::Key_Return);
    form.Edit1()->clear();
  }
  ASSERT_EQ(form.Entries(), (std::vector<std::string>{"A26349XK7Z", "B26350MN01", "C26351PQ02"}));

  // Tab goes down the window: the entry with its buttons, the list and its buttons,
  // the grid of numbers sent, "Invia".
  QTest::keyClicks(form.Edit1(), "d26352rs03");
  const std::vector<QWidget*> expected{form.Edit1(),          form.btnAggiungi(), form.btnSostituisci(),
                                       form.lbListaOrdini(),  form.btnRimuovi(),  form.btnRimuoviTutto(),
                                       form.SentOrdersGrid(), form.btnInviaMail()};
  EXPECT_EQ(TabRound(), expected);

  // In the list the arrows choose a number; Delete takes it out.
  form.lbListaOrdini()->setFocus();
  // Starting from row 0, Down reaches row 1, whose number is copied into the entry. Delete then
  // removes that row and leaves the first and the third.
  form.lbListaOrdini()->setCurrentRow(0);
  Key(Qt::Key_Down);
  EXPECT_EQ(form.Edit1()->text(), "B26350MN01");
  Key(Qt::Key_Delete);
  EXPECT_EQ(form.Entries(), (std::vector<std::string>{"A26349XK7Z", "C26351PQ02"}));
  Key(Qt::Key_T, Qt::AltModifier);
  EXPECT_TRUE(form.Entries().empty()) << "Alt+T is \"Rimuovi tutto\"";

  Key(Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
}

} // namespace
