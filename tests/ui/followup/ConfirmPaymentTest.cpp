// The payment confirmation window over real confirmed orders, sending to the local
// studio's mail server with real clicks.
#include "ui/followup/ConfirmPayment.h"
#include "core/files/OrderNumber.h"
#include "core/net/MailFailure.h"
#include "core/orders/ConfirmOrder.h"
#include "ui/app/MsgBox.h"
#include "ui/orders/OrderReport.h"

#include "core/orders/ConfirmOrderFixture.h"
#include "ui/Screenshot.h"
#include "ui/WindowWatcher.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <fstream>

using namespace quorvi;

namespace {

namespace fs = std::filesystem;

// Adds to the confirmed-order fixture a payment window, helpers that work it by mouse, and a
// watcher that answers the dialogs it opens.
class ConfirmPaymentTest : public test::ConfirmOrderFixture {
protected:
  // The base sets up first; the real PDF writer is then put into its services, so that confirming
  // an order produces an actual document.
  void SetUp() override {
    ConfirmOrderFixture::SetUp();
    services.WritePdf = ui::WriteOrderPdf;
  }

  // The small order of three prints at 1.10, confirmed with its PDF against the studio's
  // mailbox; returns its number.
  std::string ConfirmedOrder() {
    SmallOrder(1);
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function returning void. The
    // number is read before the editor is released.
    EXPECT_EQ(Confirm(), orders::ConfirmResult::Confirmed);
    const std::string number = Number();
    editor.reset();
    return number;
  }

  // Builds a new window over the current orders, so orders have to exist before the call. The
  // fixture owns the window, and a second call destroys the first one along with any reference to
  // it.
  ui::TForm_ConfirmPayment& Show() {
    Window = std::make_unique<ui::TForm_ConfirmPayment>(*module, ctx);
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    return *Window;
  }

  // Insists that the button can be used, since a click on a hidden or disabled one would test
  // nothing. A failed ASSERT leaves only this helper; the test itself goes on.
  void Click(QPushButton* button) {
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }

  // The item's rectangle is in viewport coordinates, so the viewport receives the click.
  void ClickRow(int row) {
    QListWidget* list = Window->SG();
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
  }

  // "Allega" with the file picked in the file dialog.
  void Attach(const fs::path& file) {
    // Set up before the click because the file dialog blocks it. The name field is found by the
    // object name it has in Qt's own file dialog, and Return there accepts the file.
    test::WhenShown<QFileDialog>(Watcher, [file](QFileDialog& dialog) {
      dialog.selectFile(QString::fromStdString(file.string()));
      QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), Qt::Key_Return);
    });
    Click(Window->AllegaButton());
  }

  // Joins the five fields with bars so that one comparison covers them all; an empty window gives
  // "||||".
  QString Shown() const {
    return Window->NumeroOrdine()->text() + "|" + Window->Data()->text() + "|" + Window->Importo()->text() + "|" +
           Window->Nome()->text() + "|" + Window->Cognome()->text();
  }

  // Declared before Window, so it is destroyed after it and outlives the window it watches.
  test::WindowWatcher Watcher;
  std::unique_ptr<ui::TForm_ConfirmPayment> Window;
};

TEST_F(ConfirmPaymentTest, WithoutConfirmedOrdersNothingCanBeSent) {
  Open(); // an open order is not listed
  editor.reset();
  ui::TForm_ConfirmPayment& window = Show();
  EXPECT_EQ(window.SG()->count(), 0);
  EXPECT_FALSE(window.InviaButton()->isEnabled());
  EXPECT_FALSE(window.RimuoviButton()->isEnabled());
  EXPECT_EQ(Shown(), "||||");
  Click(window.ChiudiButton());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), ui::mrCancel);
}

// The list holds the confirmed orders by number; a click on one shows its values and
// its own customer.
TEST_F(ConfirmPaymentTest, ChosenOrderShowsItsValuesAndCustomer) {
  const std::string number = ConfirmedOrder();
  Run("INSERT INTO ANAGRAFICA (NOME, COGNOME) VALUES ('Anna', 'Rossi');");
  const std::string first = number.substr(0, 4) + "000000"; // sorts first
  // CHIUSO 1 gets the order listed, and MAX(CODICE) picks the customer inserted just above. The
  // total 1234.5 has to appear as € 1.234,50, with a point for thousands and two decimals.
  Run("INSERT INTO ORDINI (NUMORDINE, DATAORD, CHIUSO, CLIENTE, TOTALESPESE) VALUES ('" + first +
      "', '2026-03-02 10:00:00.000', 1, (SELECT MAX(CODICE) FROM ANAGRAFICA), 1234.5);");
  ui::TForm_ConfirmPayment& window = Show();
  ASSERT_EQ(window.SG()->count(), 2);
  EXPECT_EQ(window.SG()->item(0)->text(), QString::fromStdString(first + ";02/03/2026"));
  EXPECT_EQ(window.SG()->currentRow(), 0);
  EXPECT_EQ(Shown(), QString::fromStdString(first) + QString::fromUtf8("|02/03/2026|€ 1.234,50|Anna|Rossi"));
  EXPECT_TRUE(window.InviaButton()->isEnabled());

  ClickRow(1);
  EXPECT_EQ(window.SG()->currentRow(), 1);
  // The other order was confirmed during this run, so its expected date is taken from the clock.
  // Its amount is three prints at 1.10, shown as € 3,30.
  const QString today = QString::fromStdString(files::FormatDateDMY(files::Now()));
  EXPECT_EQ(Shown(), QString::fromUtf8("%1|%2|€ 3,30|Niccolò|Bianchi").arg(QString::fromStdString(number), today));
  test::SaveScreenshot(window, QStringLiteral("confirm_payment_second_order"));
  // Going back to the first row shows that the fields follow each selection and not just the first
  // change.
  ClickRow(0);
  EXPECT_EQ(window.Cognome()->text(), "Rossi");
}

// A receipt chosen with "Allega" goes out with the confirmation; "Rimuovi" is there only
// with a receipt; a receipt gone since it was chosen is told and nothing is sent.
TEST_F(ConfirmPaymentTest, SendWithReceiptThroughTheWindow) {
  const std::string number = ConfirmedOrder();
  ui::TForm_ConfirmPayment& window = Show();
  EXPECT_FALSE(window.RimuoviButton()->isEnabled());
  const fs::path receipt = dir / "ricevuta.pdf";
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // dialog picks it.
  std::ofstream(receipt) << "%PDF-1.4\n%%EOF\n";
  Attach(receipt);
  EXPECT_EQ(window.ReceiptEdit()->text(), QString::fromStdString(receipt.string()));
  EXPECT_TRUE(window.ReceiptEdit()->isReadOnly());
  EXPECT_TRUE(window.RimuoviButton()->isEnabled());
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.grab().save(QStringLiteral("/tmp/shot_payment.png")));

  Watcher.AnswerMessages({ui::mrOk});
  Click(window.InviaButton());
  ASSERT_EQ(Watcher.Messages.size(), 1u);
  EXPECT_EQ(Watcher.Messages[0], QString::fromUtf8("La conferma di pagamento è stata inviata con successo!"));
  // A successful send neither closes the window nor drops the receipt, which the next step relies
  // on.
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.ReceiptEdit()->text(), QString::fromStdString(receipt.string()));
  // Other mails may mention the same file name, so a single mail has to hold the order number, the
  // subject and the attachment together.
  bool found = false;
  for (const test::StoredMail& mail : test::StudioServers::Get().WaitForMails("ricevuta.pdf"))
    found = found || (mail.Content.find(number) != std::string::npos &&
                      mail.Content.find("Subject: Conferma Pagamento") != std::string::npos &&
                      mail.Content.find("filename=\"ricevuta.pdf\"") != std::string::npos);
  EXPECT_TRUE(found);

  // Deletes the file while the window still names it; the next send then has to fail on reading,
  // before anything goes out.
  fs::remove(receipt);
  Click(window.InviaButton());
  ASSERT_EQ(Watcher.Messages.size(), 2u);
  EXPECT_TRUE(Watcher.Messages[1].startsWith(QStringLiteral("Impossibile leggere la ricevuta allegata:\n") +
                                             QString::fromStdString(receipt.string())))
      << Watcher.Messages[1].toStdString();

  // Rimuovi works on the chosen path alone, so it clears the field even though the file is gone.
  Click(window.RimuoviButton());
  EXPECT_TRUE(window.ReceiptEdit()->text().isEmpty());
  EXPECT_FALSE(window.RimuoviButton()->isEnabled());
}

TEST_F(ConfirmPaymentTest, ARefusalSaysWhatTheCustomerCanDo) {
  ConfirmedOrder();
  ui::TForm_ConfirmPayment& window = Show();
  // A phone photo over the server's limit once encoded, and a refused message.
  const fs::path photo = dir / "ricevuta.jpg";
  // Base64 turns 3 bytes into 4, so 300000 bytes become about 400000 in the mail. That is the 0,4
  // MB in the message, against a limit of 200000 bytes, shown as 0,2 MB.
  std::ofstream(photo, std::ios::binary) << std::string(300000, 'R');
  Attach(photo);
  Watcher.AnswerMessages({ui::mrOk, ui::mrOk});
  {
    // The switch is confined to this block so that the size limit does not also govern the second
    // send.
    test::FailureSwitches limit(nlohmann::json{{"smtp_size_limit", 200000}});
    Click(window.InviaButton());
  }
  // Without the photo the second message is small, so its failure comes from the refusal and not
  // from its size.
  Click(window.RimuoviButton());
  {
    test::FailureSwitches refuse(nlohmann::json{{"smtp_refuse_data", true}});
    Click(window.InviaButton());
  }
  ASSERT_EQ(Watcher.Messages.size(), 2u);
  const QString failed = QStringLiteral("Errore! Impossibile inviare la conferma di pagamento!\n\n");
  EXPECT_TRUE(Watcher.Messages[0].startsWith(failed + QString::fromUtf8("Il messaggio (0,4 MB) è troppo grande")))
      << Watcher.Messages[0].toStdString();
  EXPECT_TRUE(Watcher.Messages[0].contains(QString::fromUtf8("al massimo 0,2 MB. Scelga un'immagine più piccola")))
      << Watcher.Messages[0].toStdString();
  EXPECT_EQ(Watcher.Messages[1], failed + QString::fromStdString(net::MailFailureAdvice({net::MailFailure::Refused})));
  // A failed send leaves the button enabled, so the customer can try again.
  EXPECT_TRUE(window.InviaButton()->isEnabled());
}

} // namespace
