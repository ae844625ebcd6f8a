// The order-number mailing window with real keys and clicks over a real identity
// database; the send goes to the local studio's mail server.
#include "ui/info/NumOrdSend.h"

#include "core/app/StudioSettings.h"
#include "core/db/Sql.h"
#include "core/db/Tdm_Main.h"
#include "core/files/OrderNumber.h"
#include "core/files/Settings.h"
#include "core/orders/OrderNumberMailing.h"
#include "ui/app/RowSetGrid.h"
#include "ui/info/NumOrdSendDelegates.h"

#include "../WindowWatcher.h"
#include "support/StudioServers.h"
#include "support/TempDir.h"
#include "support/TestIdentity.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace quorvi::ui {
namespace {

using test::StudioServers;
using Strings = std::vector<std::string>;

// Drives the order-number window with key and mouse events and reads back its entry list, its grid
// of sent orders and its message boxes. SetUp prepares the context and the open database but no
// window: a test that needs sent rows inserts and commits them first, then calls Open. Enter,
// Click and ClickEntry act on the window in `form`, so they need Open before them. The watcher
// collects the message texts, and Messages hands them over and empties the store, so an
// expectation sees just what came up since the last call.
class NumOrdSendTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseIdentities(ctx, dir);
    module = std::make_unique<db::Tdm_Main>(ctx);
    module->OpenDatabase();
    watcher.AnswerMessages({});
  }

  // The window holds on to the module and the context, so it goes first, while both are still
  // alive.
  void TearDown() override { form.reset(); }

  // Waits until the window is exposed, because the clicks are aimed at laid-out widgets. The check
  // is an EXPECT since a fatal gtest assertion cannot be used in a function that returns a value.
  TForm_NumOrdSend& Open() {
    form = std::make_unique<TForm_NumOrdSend>(*module, ctx);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return *form;
  }

  // Types the text into the empty entry field, then presses Enter.
  void Enter(const QString& text) {
    // Keys are added to what the field already holds, and it takes ten characters at most; text
    // left from a selected entry or a refused number would crowd out the new one.
    form->Edit1()->clear();
    QTest::keyClicks(form->Edit1(), text);
    QTest::keyClick(form->Edit1(), Qt::Key_Return);
  }

  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

  void ClickEntry(int row, Qt::KeyboardModifiers modifiers = {}) {
    QListWidget* list = form->lbListaOrdini();
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list itself. The row has to exist; with Ctrl as modifier the entry joins the selection
    // instead of replacing it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
  }

  std::vector<QString> Messages() { return std::exchange(watcher.Messages, {}); }

  // The grid's numbers and dates as it draws them.
  Strings SentRows() {
    Strings rows;
    TRowSetGrid* grid = form->SentOrdersGrid();
    // The cast is unchecked: it holds as long as the grid draws with a TSentOrdersDelegate. Going
    // through the delegate tests the drawn text, so a stored 2025-03-02 09:05:07.000 comes back as
    // "02/03/2025 09:05:07", with " sent" behind it when the delegate marks the row.
    auto* delegate = static_cast<TSentOrdersDelegate*>(grid->itemDelegate());
    for (int row = 0; row < grid->model()->rowCount(); ++row)
      rows.push_back((delegate->CellText(grid->model()->index(row, 0)) + " " +
                      delegate->CellText(grid->model()->index(row, 1)) + (delegate->Sent(row) ? " sent" : ""))
                         .toStdString());
    return rows;
  }

  test::TempDir dir;
  app::AppContext ctx;
  std::unique_ptr<db::Tdm_Main> module;
  test::WindowWatcher watcher;
  std::unique_ptr<TForm_NumOrdSend> form;
};

TEST_F(NumOrdSendTest, OnlyWholeNumbersJoinTheListInUpperCaseAndNeverTwice) {
  db::Execute(module->Db(), "INSERT INTO NORDMAIL (NUMORDINE, DATAINVIO, INVIATO) VALUES "
                            "('Y25061QRST', '2025-03-02 09:05:07.000', 1)");
  // Committed before Open, so that the window finds the row when it fills its grid.
  module->CommitRetaining();
  Open();
  EXPECT_EQ(form->windowTitle(), "Invio Numeri di ordine");
  EXPECT_EQ(QApplication::focusWidget(), form->Edit1());
  EXPECT_EQ(SentRows(), Strings{"Y25061QRST 02/03/2025 09:05:07 sent"});

  // Nine characters, one short of an order number: the button stays off, and neither a click nor
  // Enter may add anything.
  QTest::keyClicks(form->Edit1(), "a26349xk7");
  EXPECT_EQ(form->Edit1()->text(), "A26349XK7");
  EXPECT_FALSE(form->btnAggiungi()->isEnabled());
  Click(form->btnAggiungi());
  QTest::keyClick(form->Edit1(), Qt::Key_Return);
  EXPECT_EQ(form->lbListaOrdini()->count(), 0);

  // The z is the tenth character and completes the number; the q would be the eleventh and is
  // dropped.
  QTest::keyClicks(form->Edit1(), "zq");
  EXPECT_EQ(form->Edit1()->text(), "A26349XK7Z") << "at most ten characters";
  EXPECT_TRUE(form->btnAggiungi()->isEnabled());
  QTest::keyClick(form->Edit1(), Qt::Key_Return);
  EXPECT_EQ(form->Entries(), Strings{"A26349XK7Z"});
  EXPECT_EQ(QApplication::focusWidget(), form->Edit1());
  EXPECT_TRUE(form->lbListaOrdini()->item(0)->isSelected());

  // Two refusals for different reasons, then one success: the first number is already in the list,
  // the second is in the table of sent ones, the third is new. Both refused ones are typed in
  // small letters, so the comparison must work on the upper-case form.
  Enter("a26349xk7z");
  Enter("y25061qrst");
  Enter("B26350MN01");
  EXPECT_EQ(form->Entries(), (Strings{"A26349XK7Z", "B26350MN01"}));
  EXPECT_EQ(Messages(), (std::vector<QString>{QString::fromUtf8("Ordine numero A26349XK7Z già inserito!"),
                                              QString::fromUtf8("Ordine numero Y25061QRST già inviato il 02/03/2025 "
                                                                "09:05:07")}));
}

TEST_F(NumOrdSendTest, RimuoviTakesExactlyTheSelectedEntriesAndModificaOneEntry) {
  Open();
  // In a freshly opened window the button can be pressed although the list is empty, and answers
  // with a message.
  Click(form->btnRimuovi());
  EXPECT_EQ(Messages(), std::vector<QString>{"Selezionare un ordine prima!"});
  const Strings numbers = {"C26001AAAA", "C26002BBBB", "C26003CCCC", "C26004DDDD", "C26005EEEE", "C26006FFFF"};
  for (const std::string& number : numbers)
    Enter(QString::fromStdString(number));
  ASSERT_EQ(form->Entries(), numbers);

  ClickEntry(1);
  EXPECT_EQ(form->Edit1()->text(), "C26002BBBB");
  EXPECT_TRUE(form->btnSostituisci()->isEnabled());
  ClickEntry(3, Qt::ControlModifier);
  EXPECT_FALSE(form->btnSostituisci()->isEnabled()) << "Modifica wants exactly one entry";
  // Rows 1, 3 and 4 are now selected, with a gap between them. Removing by position without
  // allowing for the shift would take wrong entries; A, C and F have to remain.
  ClickEntry(4, Qt::ControlModifier);
  Click(form->btnRimuovi());
  EXPECT_EQ(form->Entries(), (Strings{"C26001AAAA", "C26003CCCC", "C26006FFFF"}));

  ClickEntry(1);
  ASSERT_TRUE(form->btnSostituisci()->isEnabled());
  // Three tries on the entry C26003CCCC, now in row 1: a number already in the list is refused
  // with a message, five characters change nothing and raise no message, and a full new number
  // replaces the entry in its place.
  form->Edit1()->clear();
  QTest::keyClicks(form->Edit1(), "C26001AAAA");
  Click(form->btnSostituisci());
  form->Edit1()->clear();
  QTest::keyClicks(form->Edit1(), "c2600");
  Click(form->btnSostituisci());
  form->Edit1()->clear();
  QTest::keyClicks(form->Edit1(), "c26009zzzz");
  Click(form->btnSostituisci());
  EXPECT_EQ(form->Entries(), (Strings{"C26001AAAA", "C26009ZZZZ", "C26006FFFF"}));
  EXPECT_EQ(Messages(), std::vector<QString>{QString::fromUtf8("Ordine numero C26001AAAA già inserito!")});
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NumOrdSendTest, RimuoviTuttoEmptiesTheListUntilANumberIsAddedAgain) {
  Open();
  Enter("D26001AAAA");
  Enter("D26002BBBB");
  Click(form->btnRimuoviTutto());
  EXPECT_EQ(form->lbListaOrdini()->count(), 0);
  for (QPushButton* button :
       {form->btnInviaMail(), form->btnRimuoviTutto(), form->btnRimuovi(), form->btnSostituisci()})
    EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
  // A number that was cleared away no longer counts as a duplicate, so it is accepted again
  // without a message.
  Enter("D26001AAAA");
  EXPECT_EQ(form->Entries(), Strings{"D26001AAAA"});
  EXPECT_TRUE(form->btnInviaMail()->isEnabled());
  EXPECT_TRUE(form->btnRimuoviTutto()->isEnabled());
  EXPECT_TRUE(Messages().empty());
}

TEST_F(NumOrdSendTest, InviaMailsTheListShowsTheSentRowsAndRefusesThemAtOnce) {
  // Points the context at the local studio's servers; done before Open, which hands the context to
  // the window.
  ctx.Settings = app::LoadStudioSettings(StudioServers::Get().ClientIni().parent_path(), {});
  db::Execute(module->Db(), "INSERT INTO NORDMAIL (NUMORDINE, DATAINVIO, INVIATO) VALUES "
                            "('Y25061QRST', '2025-03-02 09:05:07.000', 1)");
  module->CommitRetaining();
  Open();
  const std::string first = files::NewOrderNumber(), second = files::NewOrderNumber();
  Enter(QString::fromStdString(first).toLower());
  Enter(QString::fromStdString(second));
  {
    // The server refuses the mail data only inside these braces, so the second click on the same
    // button can succeed.
    test::FailureSwitches refuse(nlohmann::json{{"smtp_refuse_data", true}});
    Click(form->btnInviaMail());
  }
  EXPECT_EQ(Messages(), std::vector<QString>{"Errore durante l'invio della mail!"});
  EXPECT_EQ(form->Entries(), (Strings{first, second})) << "kept for another try";
  // The failed send leaves no trace in the grid: only the row inserted above is there.
  EXPECT_EQ(SentRows().size(), 1u);

  Click(form->btnInviaMail());
  EXPECT_EQ(Messages(), std::vector<QString>{"Elenco Ordini inviato con successo! "});
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  // Searching for the first number finds exactly one mail, so the refused attempt delivered
  // nothing.
  ASSERT_EQ(StudioServers::Get().WaitForMails(first).size(), 1u);
  EXPECT_TRUE(form->Entries().empty());
  EXPECT_TRUE(form->Edit1()->text().isEmpty());
  const Strings rows = SentRows();
  ASSERT_EQ(rows.size(), 3u);
  const std::string today = files::FormatDateDMY(files::Now());
  // 21 characters are the ten of the number, a space and the ten of the date as dd/mm/yyyy; the
  // time of day behind them is not compared.
  EXPECT_EQ(rows[1].substr(0, 21), first + " " + today) << rows[1];
  EXPECT_EQ(rows[2].substr(0, 21), second + " " + today) << rows[2];
  EXPECT_EQ(rows[2].substr(rows[2].size() - 5), " sent");

  // The same window, not reopened, must already know the number as sent.
  Enter(QString::fromStdString(second));
  const std::vector<QString> refused = Messages();
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_TRUE(refused[0].startsWith(QString::fromStdString("Ordine numero " + second + " già inviato il " + today)))
      << refused[0].toStdString();

  // Sixteen numbers from E26010ABCD to E26025ABCD, each ten characters long, fill the list for the
  // screenshot.
  for (int i = 10; i < 26; ++i)
    Enter(QStringLiteral("E260%1ABCD").arg(i));
  EXPECT_EQ(form->lbListaOrdini()->count(), 16);
  form->SentOrdersGrid()->setFocus();
  form->SentOrdersGrid()->selectRow(1);
  EXPECT_TRUE(form->grab().save("/tmp/shot_numordsend.png"));
}

TEST_F(NumOrdSendTest, ShowNumOrdSendReturnsCancelWhenClosed) {
  // Set up before the call, because ShowNumOrdSend returns only once its window is closed.
  test::WhenShown<TForm_NumOrdSend>(watcher,
                                    [](TForm_NumOrdSend& window) { QTest::keyClick(&window, Qt::Key_Escape); });
  EXPECT_EQ(ShowNumOrdSend(*module, ctx, nullptr), mrCancel);
}

} // namespace
} // namespace quorvi::ui
