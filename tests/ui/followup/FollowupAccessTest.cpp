// The order history and the payment confirmation on every desktop (light, dark, larger
// font) and with the keyboard alone: names for assistive technology, captions and rows
// that read, texts that fit, and keys for each path.
#include "ui/app/Aiuto.h"
#include "ui/followup/ConfirmPayment.h"
#include "ui/followup/OrderHistory.h"
#include "ui/orders/OrderReport.h"

#include "core/orders/ConfirmOrderFixture.h"
#include "ui/KeyboardInput.h"
#include "ui/Screenshot.h"
#include "ui/WindowChecks.h"
#include "ui/WindowWatcher.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <fstream>
#include <memory>

using namespace quorvi;

namespace {

using quorvi::test::Activate;
using quorvi::test::Key;
using quorvi::test::TabRound;

// Two confirmed orders, the second of them the customer's own, and one still open.
class FollowupAccessTest : public test::ConfirmOrderFixture {
protected:
  // Builds the orders the tests count on: the history lists three and the payment window only the
  // two confirmed ones. Each editor is released before the next step.
  void SetUp() override {
    ConfirmOrderFixture::SetUp();
    SmallOrder(1);
    ASSERT_EQ(Confirm(), orders::ConfirmResult::Confirmed);
    ConfirmedNumber = Number();
    editor.reset();
    // Keeps the first four characters of the confirmed number and adds zeros, so this order sorts
    // to row 0. It is written directly as confirmed, for the customer with the highest code.
    Run("INSERT INTO ORDINI (NUMORDINE, DATAORD, CHIUSO, CLIENTE, TOTALESPESE) VALUES ('" +
        ConfirmedNumber.substr(0, 4) + "000000', '2026-03-02 10:00:00.000', 1, (SELECT MAX(CODICE) FROM ANAGRAFICA), " +
        "1234.5);");
    Open();
    editor.reset();
    // Gives F1 a guide with known text, which ExpectGuideOnF1 compares word for word.
    std::ofstream(ctx.DataFolder / ui::kGuideFileName) << "Guida rapida\n";
    Watcher.AnswerMessages({});
  }

  // The window was built on the base's module and context, so it has to go before the base takes
  // them down.
  void TearDown() override {
    Window.reset();
    ConfirmOrderFixture::TearDown();
  }

  // Destroys the previous window before building the next, so two are never open together and
  // earlier references end here. The reference taken before the move stays valid, because only
  // ownership moves. Key presses need a focused widget, hence the wait for an active window and
  // not merely a visible one.
  template <class T> T& Show() {
    Window.reset();
    auto window = std::make_unique<T>(*module, ctx);
    T& shown = *window;
    Window = std::move(window);
    shown.show();
    shown.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
    return shown;
  }

  // The window passes the checks, and each order row's text reads on it.
  static void CheckWindow(QWidget& window, QListWidget& orders, const char* view, const QString& shot) {
    test::ExpectUsableByEveryone(window, view);
    // On a scaled display the grab has more pixels than the window has units. Scaling it back to
    // the window's size lets widget coordinates address the picture directly.
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32).scaled(window.size());
    for (int row = 0; row < orders.count(); ++row) {
      const QRect cell = orders.visualItemRect(orders.item(row));
      // The row's rectangle is relative to the list's viewport but the picture shows the whole
      // window, so its corner is mapped first.
      EXPECT_GE(test::CaptionContrast(picture, QRect(orders.viewport()->mapTo(&window, cell.topLeft()), cell.size())),
                4.5)
          << view << ": row " << row;
    }
    // Makes the view name fit for a file name: a comma and space become an underscore and dots are
    // dropped, so "a, 1.5" gives "a_15".
    test::SaveScreenshot(window, shot + "_" + QString::fromLatin1(view).replace(", ", "_").replace(".", ""));
  }

  // F1 shows the quick guide of the data folder over the window; Escape closes it.
  void ExpectGuideOnF1(QWidget& window) {
    // Stays false unless the guide really opens with the expected text, so a dead F1 key fails the
    // check as well.
    bool guide = false;
    test::WhenShown<ui::TForm_Aiuto>(Watcher, [&guide](ui::TForm_Aiuto& form) {
      guide = form.Memo()->toPlainText() == "Guida rapida\n";
      // To the dialog: offscreen it does not always become the active window.
      QTest::keyClick(&form, Qt::Key_Escape);
      EXPECT_FALSE(form.isVisible());
      if (form.isVisible())
        form.reject();
    });
    Key(Qt::Key_F1);
    EXPECT_TRUE(guide);
    // The guide took the activation, so it is handed back for the keys the test presses next.
    Activate(window);
  }

  std::string ConfirmedNumber;
  std::unique_ptr<QWidget> Window;
  test::WindowWatcher Watcher;
};

TEST_F(FollowupAccessTest, OrderHistoryOnEveryDesktop) {
  // The first function builds a new window for each desktop, so every one starts under that
  // desktop's settings. The second checks it and may cast, since it only receives what the first
  // returned.
  test::OnEveryDesktop([this]() -> QWidget& { return Show<ui::TForm_OrderHistory>(); },
                       [](QWidget& window, const char* view) {
                         auto& history = static_cast<ui::TForm_OrderHistory&>(window);
                         // The confirmed order with its lines, then the open one.
                         for (int row : {1, 2}) {
                           history.SG()->setCurrentRow(row);
                           CheckWindow(history, *history.SG(), view, QStringLiteral("history_row%1").arg(row));
                         }
                       });
}

TEST_F(FollowupAccessTest, ConfirmPaymentOnEveryDesktop) {
  const std::filesystem::path receipt = dir / "ricevuta.pdf";
  test::OnEveryDesktop(
      [this, &receipt]() -> QWidget& {
        auto& window = Show<ui::TForm_ConfirmPayment>();
        // Only the path has to be drawn, so it is set directly and the file is never created. The
        // field is read-only for the user, not for setText.
        window.ReceiptEdit()->setText(QString::fromStdString(receipt.string()));
        return window;
      },
      [](QWidget& window, const char* view) {
        auto& payment = static_cast<ui::TForm_ConfirmPayment&>(window);
        CheckWindow(payment, *payment.SG(), view, QStringLiteral("payment"));
      });
}

TEST_F(FollowupAccessTest, OrderHistoryChoosesAndOpensAnOrderWithKeysOnly) {
  auto& history = Show<ui::TForm_OrderHistory>();
  ASSERT_EQ(QApplication::focusWidget(), history.SG()) << "the keyboard starts on the orders";
  ASSERT_EQ(history.SG()->count(), 3);
  // The order of the confirmed and the open row depends on their numbers, so both are looked up by
  // text. Row 0 is the order inserted by hand; requiring more than 0 rejects both that row and a
  // search that found nothing.
  int confirmed = -1, open = -1;
  for (int row = 0; row < 3; ++row) {
    const QString text = history.SG()->item(row)->text();
    if (text.startsWith(QString::fromStdString(ConfirmedNumber)))
      confirmed = row;
    else if (row > 0)
      open = row;
  }
  ASSERT_GT(confirmed, 0);
  ASSERT_GT(open, 0);
  // A screen reader hears the number, the date and the state the icon shows.
  EXPECT_EQ(history.SG()->item(confirmed)->data(Qt::AccessibleTextRole).toString(),
            QString::fromStdString(ConfirmedNumber) + ", " + history.SG()->item(confirmed)->text().section(';', 1) +
                ", Chiuso");
  EXPECT_TRUE(history.SG()->item(open)->data(Qt::AccessibleTextRole).toString().endsWith(", Aperto"));

  // End moves away first, so that Home has to do something even if row 0 was already current.
  Key(Qt::Key_End);
  Key(Qt::Key_Home);
  EXPECT_EQ(history.SG()->currentRow(), 0);
  // Starting from row 0, as many presses of Down as the row's index lead to it.
  for (int row = 0; row < confirmed; ++row)
    Key(Qt::Key_Down);
  EXPECT_EQ(history.NumberLabel()->text(), QString::fromStdString(ConfirmedNumber));
  // Tab goes along the buttons as they stand, left to right.
  std::vector<QWidget*> expected{history.SG()};
  // Tab skips hidden and disabled buttons, so these are left out of the expected round. The
  // minimum of four is the list plus three buttons.
  for (QWidget* button : {history.StampaButton(), history.PdfButton(), history.ReceiptButton(), history.ApriButton(),
                          history.ChiudiButton()})
    if (button->isVisible() && button->isEnabled())
      expected.push_back(button);
  ASSERT_GE(expected.size(), 4u) << "\"Stampa\" and \"PDF\" for a confirmed order";
  EXPECT_EQ(TabRound(), expected);

  // The round of Tab moved the focus about; the arrow keys only work with it back on the list.
  history.SG()->setFocus();
  ExpectGuideOnF1(history);
  history.SG()->setFocus();
  Key(Qt::Key_Home);
  for (int row = 0; row < open; ++row)
    Key(Qt::Key_Down);
  ASSERT_TRUE(history.ApriButton()->isEnabled());
  // Noted before Return closes the window, to show that closing keeps the selection. The window
  // can still be read afterwards because the fixture owns it.
  const int64_t chosen = history.SelectedCode();
  Key(Qt::Key_Return);
  EXPECT_FALSE(history.isVisible());
  EXPECT_EQ(history.result(), ui::kHistoryOpen);
  EXPECT_EQ(history.SelectedCode(), chosen);
}

TEST_F(FollowupAccessTest, OrderHistoryEscapeCloses) {
  auto& history = Show<ui::TForm_OrderHistory>();
  Key(Qt::Key_Escape);
  EXPECT_FALSE(history.isVisible());
  EXPECT_EQ(history.result(), ui::kHistoryClosed);
}

TEST_F(FollowupAccessTest, ConfirmPaymentChoosesAnOrderAndAttachesWithKeysOnly) {
  auto& payment = Show<ui::TForm_ConfirmPayment>();
  ASSERT_EQ(QApplication::focusWidget(), payment.SG()) << "the keyboard starts on the orders";
  ASSERT_EQ(payment.SG()->count(), 2);
  // The semicolon between number and date becomes a comma and a space for the screen reader.
  // text() returns a copy, so replace does not alter the row.
  EXPECT_EQ(payment.SG()->item(1)->data(Qt::AccessibleTextRole).toString(),
            payment.SG()->item(1)->text().replace(';', ", "));
  Key(Qt::Key_Down);
  EXPECT_EQ(payment.NumeroOrdine()->text(), QString::fromStdString(ConfirmedNumber));

  // Rimuovi is missing because it is disabled without a receipt. The receipt field is read-only
  // but still takes the focus, so its content can be reached by keyboard.
  const std::vector<QWidget*> expected{payment.SG(), payment.ReceiptEdit(), payment.AllegaButton(),
                                       payment.InviaButton(), payment.ChiudiButton()};
  EXPECT_EQ(TabRound(), expected);

  // Alt+A is "Allega"; Alt+R takes the receipt off again.
  const std::filesystem::path receipt = dir / "ricevuta.pdf";
  std::ofstream(receipt) << "%PDF-1.4\n%%EOF\n";
  // Set before Alt+A, since the file dialog holds up that key press until it is closed.
  test::WhenShown<QFileDialog>(Watcher, [receipt](QFileDialog& dialog) {
    dialog.selectFile(QString::fromStdString(receipt.string()));
    QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
  });
  Key(Qt::Key_A, Qt::AltModifier);
  EXPECT_EQ(payment.ReceiptEdit()->text(), QString::fromStdString(receipt.string()));
  // The file dialog had the activation; the window needs it back for Alt+R to reach its button.
  Activate(payment);
  Key(Qt::Key_R, Qt::AltModifier);
  EXPECT_TRUE(payment.ReceiptEdit()->text().isEmpty());

  ExpectGuideOnF1(payment);
  // Escape leaves the window with the same result as its close button, mrCancel.
  Key(Qt::Key_Escape);
  EXPECT_FALSE(payment.isVisible());
  EXPECT_EQ(payment.result(), ui::mrCancel);
}

} // namespace
