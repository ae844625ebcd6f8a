// The order history window on real orders: one confirmed against the local studio's mail
// server and one still open; its list, summary, print preview, PDF, "Apri" and "Chiudi".
#include "ui/followup/OrderHistory.h"
#include "core/app/StudioSettings.h"
#include "core/orders/ConfirmOrder.h"
#include "ui/app/DesktopOpen.h"
#include "ui/app/MsgBox.h"
#include "ui/orders/OrderReport.h"

#include "core/orders/FullOrderFixture.h"
#include "support/PdfText.h"
#include "support/StudioServers.h"
#include "ui/WindowWatcher.h"

#include <QLabel>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QTest>

#include <fstream>

namespace quorvi::test {
namespace {

namespace fs = std::filesystem;

// Drives the order history window with real mouse clicks on stored orders and compares what it
// shows, prints and writes with the data behind it. ConfirmFullOrder and MakeOrders put the orders
// in place, after which Show builds the window and ClickRow picks an order by its code. SetUp
// replaces the desktop opener with a recorder, so "PDF" leaves its address in Opened instead of
// starting a viewer. Runs through ui::ShowOrderHistory do not return until the window closes, so
// the handler that clicks in it is registered with WhenShown before the call.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class OrderHistoryWindowTest : public FullOrderFixture {
protected:
  void SetUp() override {
    FullOrderFixture::SetUp();
    ctx.Settings = app::LoadStudioSettings(StudioServers::Get().ClientIni().parent_path(), {});
    ctx.OrdersFolder = dir / "ordini";
    // The opener is a program-wide hook reached by reference. The replacement captures this
    // fixture, so TearDown must put the saved one back before the fixture is gone.
    SavedOpener = ui::DesktopOpenUrl();
    ui::DesktopOpenUrl() = [this](const QUrl& url) {
      Opened.push_back(url);
      return OpenerWorks;
    };
  }
  void TearDown() override {
    // The window was built on the fixture's module and ctx, so it goes before the base class tears
    // down.
    Window.reset();
    ui::DesktopOpenUrl() = SavedOpener;
    FullOrderFixture::TearDown();
  }

  // An order of every kind, shipped and paid by bank transfer, confirmed with the mail
  // server; then a new open order of one print.
  // An order of every kind in this delivery mode, confirmed with the mail server.
  void ConfirmFullOrder(int mode) {
    AddCustomer();
    MakeFullOrder();
    editor->Summary().ChooseMode(db::OrderMode::FromStored(mode));
    prompts.Answers.push_back(true);
    orders::ConfirmServices services;
    // The PDF is really written, because the first test looks for the file. Printing and opening a
    // web address are stubbed to report success, so a confirmation needs neither a printer nor a
    // browser.
    services.WritePdf = ui::WriteOrderPdf;
    services.Print = [](const orders::OrderReportData&) { return true; };
    services.OpenUrl = [](const std::string&) { return true; };
    // A fatal assertion needs a void method and leaves just this helper. The calling test runs on,
    // so a failure here is usually followed by others that come from it.
    ASSERT_EQ(orders::ConfirmOrder(*editor, {}, services), orders::ConfirmResult::Confirmed);
  }

  void MakeOrders() {
    ConfirmFullOrder(3);
    // Code and number are taken while the confirmed order is still the one in the editor; Open()
    // below moves on to another order.
    Confirmed = editor->OrderCode();
    ConfirmedNumber = editor->Session().Ordini().Get("NUMORDINE").AsString();

    orders::OrderEditor& open = Open();
    ASSERT_NE(open.OrderCode(), Confirmed);
    OpenCode = open.OrderCode();
    prompts.Selections.push_back({"P11"});
    SelectFavourite(5);
    // This one print is the whole content of the open order, which its test later reads back as
    // "Stampe 1 € 1,10".
    ASSERT_TRUE(open.Prints().AddCurrentFavourite(orders::PrintKind::Prints));
    ASSERT_TRUE(open.Prints().Save(orders::PrintKind::Prints));
    editor.reset();
  }

  ui::TForm_OrderHistory& Show() {
    Window = std::make_unique<ui::TForm_OrderHistory>(*module, ctx);
    Window->show();
    // An ASSERT cannot be used in a method that returns a value, so a window that does not appear
    // is recorded as a failure and the test goes on.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    return *Window;
  }

  // Finds the row by the order code stored in the item, not by position or text, so the tests do
  // not depend on how the list is sorted. Without a match it records a failure and returns null,
  // which a caller must check before using the item.
  static QListWidgetItem* Row(ui::TForm_OrderHistory& window, int64_t code) {
    for (int row = 0; row < window.SG()->count(); ++row)
      if (window.SG()->item(row)->data(ui::kOrderCodeRole).toLongLong() == code)
        return window.SG()->item(row);
    ADD_FAILURE() << "no row for order " << code;
    return nullptr;
  }
  static void ClickRow(ui::TForm_OrderHistory& window, int64_t code) {
    QListWidgetItem* item = Row(window, code);
    ASSERT_NE(item, nullptr);
    // An item view takes its mouse events on the viewport, and visualItemRect is in viewport
    // coordinates, so both the target and the point come from there.
    QTest::mouseClick(window.SG()->viewport(), Qt::LeftButton, {}, window.SG()->visualItemRect(item).center());
    EXPECT_EQ(window.SelectedCode(), code);
  }
  static void Click(QPushButton* button) {
    // Qt drops a click on a disabled button without a word. Checking first makes the test fail
    // here and not at some later, unrelated expectation.
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }
  // The summary lines shown, as "caption count amount".
  static std::vector<QString> ShownLines(ui::TForm_OrderHistory& window) {
    // The window holds a label set for each kind of line and hides those an order does not use, so
    // visibility decides what counts. The open order gives one entry from the same set that gives
    // six for the full order.
    std::vector<QString> lines;
    for (const auto& line : window.Lines())
      if (line.Caption->isVisible())
        lines.push_back(line.Caption->text() + " " + line.Count->text() + " " + line.Amount->text());
    return lines;
  }

  std::function<bool(const QUrl&)> SavedOpener;
  std::vector<QUrl> Opened;
  // What the recorder answers to the window; false plays a viewer that does not start.
  bool OpenerWorks = true;
  WindowWatcher Watcher;
  std::unique_ptr<ui::TForm_OrderHistory> Window;
  // -1 stands until MakeOrders has run; tests that create their orders another way keep the code
  // in a local variable.
  int64_t Confirmed = -1, OpenCode = -1;
  std::string ConfirmedNumber;
};

TEST_F(OrderHistoryWindowTest, TheConfirmedOrderIsListedPreviewedAndItsPdfMadeOnce) {
  MakeOrders();
  ui::TForm_OrderHistory& window = Show();
  EXPECT_EQ(window.windowTitle(), "Storico degli ordini");
  ASSERT_EQ(window.SG()->count(), 2);
  ClickRow(window, Confirmed);
  const QString text = Row(window, Confirmed)->text();
  EXPECT_TRUE(text.startsWith(QString::fromStdString(ConfirmedNumber) + ";")) << text.toStdString();
  EXPECT_EQ(window.NumberLabel()->text().toStdString(), ConfirmedNumber);
  EXPECT_EQ(window.StatusLabel()->text(), "Chiuso");
  // Row texts have the form "number;date". Section 1 onwards is all that follows the first
  // semicolon, and it must match the date label.
  EXPECT_EQ(window.DateLabel()->text(), text.section(';', 1));
  // 9.90 prints, 50 book, 12 special, 20 video, 26 accessories.
  EXPECT_EQ(ShownLines(window), (std::vector<QString>{
                                    QString::fromUtf8("Liste 2 --- ---"),
                                    QString::fromUtf8("Stampe 9 € 9,90"),
                                    QString::fromUtf8("Foto Libri 1 € 50,00"),
                                    QString::fromUtf8("Stampe Speciali 1 € 12,00"),
                                    QString::fromUtf8("Video 1 € 20,00"),
                                    QString::fromUtf8("Accessori 2 € 26,00"),
                                }));
  // The total the customer pays, with the costs that make it, as the summary shows it.
  std::vector<QString> costs;
  for (const auto& line : window.Costs())
    if (line.Caption->isVisible())
      costs.push_back(line.Caption->text() + " " + line.Amount->text());
  EXPECT_EQ(costs, (std::vector<QString>{QString::fromUtf8("Importo totale merce: € 117,90"),
                                         QString::fromUtf8("Spese di spedizione € 9,00")}));
  // The five priced lines give 9,90 + 50 + 12 + 20 + 26 = 117,90, and 9,00 for shipping makes
  // 126,90. The "Liste" line has no amount and adds nothing.
  EXPECT_EQ(window.TotalLabel()->text(), QString::fromUtf8("€ 126,90"));
  window.SG()->setFocus();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.grab().save(QStringLiteral("/tmp/shot_history.png")));

  int previews = 0;
  // The preview blocks the click that opens it, so its handler is registered first and ends it
  // with reject(). The counter shows that the handler ran, and ran once.
  WhenShown<QPrintPreviewDialog>(Watcher, [&previews](QPrintPreviewDialog& dialog) {
    auto* view = dialog.findChild<QPrintPreviewWidget*>();
    EXPECT_TRUE(view && view->pageCount() >= 1);
    ++previews;
    dialog.reject();
  });
  Click(window.StampaButton());
  EXPECT_EQ(previews, 1);

  // The confirmation's PDF and its folder are gone: "PDF" makes both again.
  const fs::path pdf = orders::OrderPdfPath(ctx, ConfirmedNumber);
  ASSERT_TRUE(fs::exists(pdf));
  fs::remove_all(ctx.OrdersFolder);
  Click(window.PdfButton());
  ASSERT_TRUE(fs::exists(pdf));
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0], QUrl::fromLocalFile(QString::fromStdString(pdf.string())));
  const std::string pdfText = PdfText(pdf);
  EXPECT_TRUE(Has(pdfText, ConfirmedNumber));
  EXPECT_TRUE(HasLine(pdfText, {"Spese", "di", "spedizione"}));

  // The order changes; the second "PDF" opens the same file untouched.
  const std::string bytes = ReadAll(pdf);
  // Time and content are both noted before the row is changed. The new total would alter the bytes
  // of a rewritten file, and the time would give away a rewrite with equal content.
  const auto time = fs::last_write_time(pdf);
  Run("UPDATE ORDINI SET NOTE = 'cambiata', TOTALESPESE = 1 WHERE CODICE = " + std::to_string(Confirmed));
  Click(window.PdfButton());
  ASSERT_EQ(Opened.size(), 2u);
  EXPECT_EQ(Opened[1], Opened[0]);
  EXPECT_EQ(ReadAll(pdf), bytes);
  EXPECT_EQ(fs::last_write_time(pdf), time);
  EXPECT_TRUE(Watcher.Messages.empty());
}

TEST_F(OrderHistoryWindowTest, AReceiptThatDidNotGoIsSentFromTheHistory) {
  {
    // The refusal lasts as long as this block. The confirmation runs while the customer's address
    // is refused and must still end as Confirmed; the later send from the history meets a server
    // that accepts it.
    FailureSwitches refuse(nlohmann::json{{"smtp_refuse_recipients", {"cliente@quorvi.example"}}});
    ConfirmFullOrder(1);
  }
  const int64_t code = editor->OrderCode();
  const std::string number = editor->Session().Ordini().Get("NUMORDINE").AsString();
  editor.reset();

  ui::TForm_OrderHistory& window = Show();
  ClickRow(window, code);
  ASSERT_TRUE(window.ReceiptButton()->isVisible());
  Watcher.AnswerMessages({ui::mrOk});
  Click(window.ReceiptButton());
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_TRUE(Watcher.Messages[0].contains(QStringLiteral("È stata inviata una mail di conferma")))
      << Watcher.Messages[0].toStdString();
  EXPECT_FALSE(window.ReceiptButton()->isVisible()) << "sent once, not offered again";
  // Exactly one mail carries the number: the refused attempt left none behind, and the click sent
  // one.
  EXPECT_EQ(StudioServers::Get().WaitForMails("ORDINE n. " + number).size(), 1u);
}

TEST_F(OrderHistoryWindowTest, AnOpenOrderCanBeReopenedButNeitherPrintedNorExported) {
  MakeOrders();
  ui::TForm_OrderHistory& window = Show();
  ClickRow(window, OpenCode);
  EXPECT_EQ(window.StatusLabel()->text(), "Aperto");
  EXPECT_TRUE(window.ApriButton()->isEnabled());
  EXPECT_FALSE(window.StampaButton()->isEnabled());
  EXPECT_FALSE(window.PdfButton()->isEnabled());
  EXPECT_EQ(ShownLines(window), std::vector<QString>{QString::fromUtf8("Stampe 1 € 1,10")});
  // A click on the disabled buttons does nothing.
  QTest::mouseClick(window.StampaButton(), Qt::LeftButton);
  // QTest is called directly because the Click helper fails on a disabled button.
  QTest::mouseClick(window.PdfButton(), Qt::LeftButton);
  EXPECT_TRUE(Opened.empty());
  EXPECT_TRUE(Watcher.Messages.empty());

  // The same window is used again, which shows that the buttons follow the selection and are not
  // set once when it opens.
  ClickRow(window, Confirmed);
  EXPECT_TRUE(window.StampaButton()->isEnabled());
  EXPECT_TRUE(window.PdfButton()->isEnabled());
}

TEST_F(OrderHistoryWindowTest, ApriReturnsTheChosenOrderAndChiudiLeavesTheCode) {
  MakeOrders();
  struct Case {
    int64_t Row;
    bool Apri;
  };
  // In the third case a row is selected but "Chiudi" is pressed: the result is 2 and the code
  // stays -7, so selecting alone hands nothing back.
  for (const Case& c : {Case{Confirmed, true}, Case{OpenCode, true}, Case{Confirmed, false}}) {
    WhenShown<ui::TForm_OrderHistory>(Watcher, [c](ui::TForm_OrderHistory& window) {
      ClickRow(window, c.Row);
      Click(c.Apri ? window.ApriButton() : window.ChiudiButton());
    });
    // -7 is no order's code, so finding it afterwards proves that the variable was left alone.
    int64_t code = -7;
    const int result = ui::ShowOrderHistory(*module, ctx, code, nullptr);
    EXPECT_EQ(result, c.Apri ? 1 : 2);
    EXPECT_EQ(code, c.Apri ? c.Row : -7);
  }
  // Escape closes like "Chiudi".
  WhenShown<ui::TForm_OrderHistory>(Watcher,
                                    [](ui::TForm_OrderHistory& window) { QTest::keyClick(&window, Qt::Key_Escape); });
  int64_t code = -7;
  EXPECT_EQ(ui::ShowOrderHistory(*module, ctx, code, nullptr), 2);
  EXPECT_EQ(code, -7);
}

TEST_F(OrderHistoryWindowTest, AnIdentityWithoutOrdersCannotOpenOne) {
  ui::TForm_OrderHistory& window = Show();
  EXPECT_EQ(window.SG()->count(), 0);
  EXPECT_FALSE(window.ApriButton()->isEnabled());
  EXPECT_FALSE(window.StampaButton()->isEnabled());
  EXPECT_FALSE(window.PdfButton()->isEnabled());
  for (QLabel* label : {window.NumberLabel(), window.DateLabel(), window.StatusLabel(), window.TotalLabel()})
    EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
  EXPECT_TRUE(ShownLines(window).empty());
  Window.reset();

  WhenShown<ui::TForm_OrderHistory>(Watcher, [](ui::TForm_OrderHistory& window) {
    // Return must not open anything here. Click then requires "Chiudi" to be visible, so it also
    // proves that the key did not close the window.
    QTest::keyClick(&window, Qt::Key_Return);
    Click(window.ChiudiButton());
  });
  int64_t code = -7;
  EXPECT_EQ(ui::ShowOrderHistory(*module, ctx, code, nullptr), 2);
  EXPECT_EQ(code, -7);
}

TEST_F(OrderHistoryWindowTest, FailuresAreReportedAndTheWindowStays) {
  MakeOrders();
  ui::TForm_OrderHistory& window = Show();
  ClickRow(window, Confirmed);
  Watcher.AnswerMessages({});

  // The orders folder's place is taken by a file.
  fs::remove_all(ctx.OrdersFolder);
  std::ofstream(ctx.OrdersFolder) << "x";
  Click(window.PdfButton());
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_TRUE(Watcher.Messages[0].startsWith("Impossibile creare il PDF dell'ordine!"))
      << Watcher.Messages[0].toStdString();
  // With the file out of the way the PDF can be made again, so the next click gets as far as the
  // opener. Otherwise the first failure would repeat and hide the second.
  fs::remove(ctx.OrdersFolder);

  // The viewer does not start.
  OpenerWorks = false;
  Click(window.PdfButton());
  ASSERT_EQ(Watcher.Messages.size(), 2u);
  EXPECT_TRUE(Watcher.Messages[1].startsWith("Impossibile aprire il file:")) << Watcher.Messages[1].toStdString();

  // The order is gone from the database behind the window's back.
  Run("DELETE FROM ORDINI WHERE CODICE = " + std::to_string(Confirmed));
  // The row is still listed and selected, so the failure arises when the order is read again for
  // printing. Messages add up over the test: one for each failure, three in the end.
  Click(window.StampaButton());
  ASSERT_EQ(Watcher.Messages.size(), 3u);
  EXPECT_TRUE(Watcher.Messages[2].startsWith("Impossibile stampare l'ordine!")) << Watcher.Messages[2].toStdString();
  EXPECT_TRUE(window.isVisible());
}

TEST_F(OrderHistoryWindowTest, AHistoryThatCannotBeReadIsReported) {
  // Renaming the table makes the query fail before the list can be filled. The caller then gets
  // the same answer as from "Chiudi": 2, with the code unchanged.
  Run("ALTER TABLE ORDINI RENAME TO ORDINI_ALTRI");
  Watcher.AnswerMessages({});
  int64_t code = -7;
  EXPECT_EQ(ui::ShowOrderHistory(*module, ctx, code, nullptr), 2);
  EXPECT_EQ(code, -7);
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_TRUE(Watcher.Messages[0].startsWith("Impossibile leggere lo storico degli ordini!"))
      << Watcher.Messages[0].toStdString();
}

} // namespace
} // namespace quorvi::test
