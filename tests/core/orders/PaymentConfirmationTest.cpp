// Payment confirmations of real confirmed orders, mailed to the local studio's payments
// mailbox.
#include "core/orders/PaymentConfirmation.h"
#include "core/app/StudioSettings.h"
#include "core/files/OrderNumber.h"
#include "core/orders/ConfirmOrder.h"
#include "core/orders/Money.h"

#include "ConfirmOrderFixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <thread>

namespace quorvi::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using orders::PaymentSendResult;

// ConfirmedOrder has to run before PaymentMails and Expected, since both use the OrderNumber it
// stores. The payment window belongs to the fixture, and the reference a test gets lasts as long
// as Payment isn't replaced.
class PaymentConfirmationTest : public ConfirmOrderFixture {
protected:
  // The small order (its total 3.3000000000000003) confirmed against the studio's
  // mailbox; then the payment window's data.
  orders::PaymentConfirmation& ConfirmedOrder() {
    SmallOrder(1);
    EXPECT_EQ(Confirm(), orders::ConfirmResult::Confirmed);
    // Kept before the editor is closed: from here on the tests look for the order's mails by this
    // number.
    OrderNumber = Number();
    editor.reset();
    Payment = std::make_unique<orders::PaymentConfirmation>(*module, ctx);
    Payment->Open();
    return *Payment;
  }

  // The order's payment confirmations, once `count` arrived or the wait is over.
  std::vector<json> PaymentMails(size_t count = 1, std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    // Mails are looked for in rounds, because the number alone also finds mails other than payment
    // confirmations, and one of those must not end the wait. Each round builds the list anew, so
    // nothing is counted twice. The deadline is checked after a round, so there is at least one
    // search, and a caller expecting no mail gets an empty list. More mails than `count` are all
    // returned.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
      std::vector<json> found;
      for (const StoredMail& stored : StudioServers::Get().WaitForMails(OrderNumber, wait)) {
        if (stored.Content.find("Subject: Conferma Pagamento") == std::string::npos)
          continue;
        json mail = ParseMail(stored.File);
        mail["envelope"] = stored.Envelope;
        found.push_back(std::move(mail));
      }
      if (found.size() >= count || std::chrono::steady_clock::now() >= deadline)
        return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  // The whole text part, line by line and in order. The amount has no trailing zero ("3,3"),
  // qvPagatoIl stays empty, qvData is the day of the run, and qvAllegato has the receipt's bare
  // file name or nothing.
  std::string Expected(const std::string& allegato) const {
    return Meta("qvIdentita", "SCUOLA00001") + "\n" + Meta("qvOrdine", OrderNumber) + "\n" +
           Meta("qvData", files::FormatDateDMY(files::Now())) + "\n" + Meta("qvImporto", "3,3") + "\n" +
           Meta("qvPagatoIl", "") + "\n" + Meta("qvCustomer", "Niccolò Bianchi") + "\n" + Meta("qvInvio", "0") + "\n" +
           Meta("qvAllegato", allegato) + "\n";
  }

  std::string OrderNumber;
  std::unique_ptr<orders::PaymentConfirmation> Payment;
};

TEST_F(PaymentConfirmationTest, ReceiptGoesWithTemplateThreeToThePaymentsMailbox) {
  orders::PaymentConfirmation& payment = ConfirmedOrder();
  const orders::PaymentOrderView view = payment.Current();
  EXPECT_EQ(view.Number, OrderNumber);
  EXPECT_EQ(view.Nome, "Niccolò");
  EXPECT_EQ(view.Cognome, "Bianchi");
  // The raw sum is 3.3000000000000003. The mail's text must drop that tail, but does not pad to
  // two decimals as FormatMoney does.
  EXPECT_NE(view.Amount, 3.3) << "the database's sum carries a tail";
  EXPECT_EQ(orders::MailAmountText(view.Amount), "3,3");

  const fs::path receipt = dir / "bonifico 15-12.pdf";
  // The 3000 bytes above the ASCII range would not survive a conversion of text or line ends, so
  // equal bytes at the far end prove the attachment went as binary data.
  const std::string bytes = std::string("%PDF-1.4\n") + std::string(3000, '\x9c') + "\n%%EOF\n";
  std::ofstream(receipt, std::ios::binary) << bytes;
  ASSERT_EQ(payment.Send(receipt), PaymentSendResult::Sent);

  const auto mails = PaymentMails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0]["envelope"]["rcpt_tos"], json({ctx.Settings.PaymentsMailbox}));
  EXPECT_EQ(mails[0]["envelope"]["mail_from"], ctx.Settings.MainUser);
  const json& parts = mails[0]["parts"];
  // Stops here if a part is missing, as the checks below index both. The dump shows the mail as it
  // arrived.
  ASSERT_EQ(parts.size(), 2u) << mails[0].dump(1);
  EXPECT_EQ(parts[0]["type"], "text/plain");
  // The charset matters for this customer: the "ò" of Niccolò reads correctly only if text and
  // declared charset agree.
  EXPECT_EQ(parts[0]["charset"], "windows-1252");
  EXPECT_EQ(parts[0]["text"], Expected("bonifico 15-12.pdf"));
  EXPECT_EQ(parts[1]["disposition"], "attachment");
  EXPECT_EQ(parts[1]["filename"], "bonifico 15-12.pdf");
  EXPECT_EQ(PartBytes(parts[1]), bytes);
}

// Without a receipt the mail names none and has no attachment part; the same order can
// be confirmed again.
TEST_F(PaymentConfirmationTest, WithoutReceiptNoAttachmentAndRepeatable) {
  orders::PaymentConfirmation& payment = ConfirmedOrder();
  // An empty path means that no receipt was chosen, which is not the same as one that can't be
  // read.
  ASSERT_EQ(payment.Send({}), PaymentSendResult::Sent);
  ASSERT_EQ(payment.Send({}), PaymentSendResult::Sent);
  const auto mails = PaymentMails(2);
  ASSERT_EQ(mails.size(), 2u);
  for (const json& mail : mails) {
    // The nesting stays the same without an attachment; only the text part is left inside it.
    EXPECT_EQ(mail["structure"], "multipart/mixed(multipart/related(multipart/alternative(text/plain)))");
    ASSERT_EQ(mail["parts"].size(), 1u);
    EXPECT_EQ(mail["parts"][0]["text"], Expected(""));
  }
}

// A receipt deleted after it was chosen, or a folder, is not silently dropped: nothing
// goes out and the caller can tell the user.
TEST_F(PaymentConfirmationTest, ReceiptThatCannotBeReadSendsNothing) {
  orders::PaymentConfirmation& payment = ConfirmedOrder();
  const fs::path deleted = dir / "ricevuta.pdf";
  std::ofstream(deleted) << "x";
  fs::remove(deleted);
  // A folder with a receipt's name does exist, so a check for existence alone would let it
  // through.
  fs::create_directories(dir / "cartella.pdf");
  for (const fs::path& receipt : {deleted, dir / "cartella.pdf"})
    EXPECT_EQ(payment.Send(receipt), PaymentSendResult::ReceiptUnreadable) << receipt;
  // That nothing was sent can only be shown by waiting a while. The order's own confirmation
  // doesn't disturb this, as mails are chosen by subject.
  EXPECT_TRUE(PaymentMails(1, std::chrono::milliseconds(500)).empty());
}

TEST_F(PaymentConfirmationTest, RefusedMailIsAFailure) {
  orders::PaymentConfirmation& payment = ConfirmedOrder();
  {
    // Lives only in this block, around the one call to Send that the mail server is to refuse.
    FailureSwitches refuse(json{{"smtp_refuse_data", true}});
    EXPECT_EQ(payment.Send({}), PaymentSendResult::Refused);
  }
  EXPECT_TRUE(PaymentMails(1, std::chrono::milliseconds(300)).empty());
}

// Only closed orders, by number; the customer follows the chosen order.
TEST_F(PaymentConfirmationTest, ListsClosedOrdersAndFollowsTheCustomer) {
  orders::PaymentConfirmation empty(*module, ctx);
  empty.Open();
  EXPECT_TRUE(empty.Rows().empty());
  EXPECT_FALSE(empty.CanSend());
  // With no order to confirm, Send gives the same result as a refusal by the server; CanSend is
  // what tells the two apart.
  EXPECT_EQ(empty.Send({}), PaymentSendResult::Refused);
  empty.Close();

  Run("INSERT INTO ANAGRAFICA (CODICE, NOME, COGNOME) VALUES (7, 'Anna', 'Rossi'), (8, 'Luca', 'Verdi');");
  // The numbers run against the codes: order 2 has the lowest number and order 1 the next, so a
  // list sorted by code would fail. Order 3 is still open and must not appear.
  Run("INSERT INTO ORDINI (CODICE, NUMORDINE, DATAORD, CHIUSO, CLIENTE, TOTALESPESE) VALUES"
      " (1, 'O349BBBBBB', '2026-12-15 09:05:07.000', 1, 7, 12.5),"
      " (2, 'O349AAAAAA', '2026-12-14 18:00:00.000', 1, 8, 30),"
      " (3, 'O349CCCCCC', '2026-12-15 10:00:00.000', 0, 7, 1);");
  orders::PaymentConfirmation payment(*module, ctx);
  payment.Open();
  const auto rows = payment.Rows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].ListText(), "O349AAAAAA;14/12/2026");
  EXPECT_EQ(rows[1].ListText(), "O349BBBBBB;15/12/2026");
  // Opening selects the first row of the list, here code 2, and Current reads that order's
  // customer.
  EXPECT_EQ(payment.SelectedCode(), 2);
  EXPECT_EQ(payment.Current().Cognome, "Verdi");

  // Select takes the order's code, not its place in the list.
  ASSERT_TRUE(payment.Select(1));
  const orders::PaymentOrderView view = payment.Current();
  EXPECT_EQ(view.Number, "O349BBBBBB");
  EXPECT_EQ(view.Date, "15/12/2026");
  EXPECT_EQ(view.Amount, 12.5);
  EXPECT_EQ(view.Nome + " " + view.Cognome, "Anna Rossi");
  // Only the file name goes into the mail, without the folders of the user's computer.
  const net::PaymentTextValues values = payment.MailValues("/home/anna/ricevute/bonifico.jpg");
  EXPECT_EQ(values.DataOrd, "15/12/2026");
  EXPECT_EQ(values.Importo, "12,5");
  EXPECT_EQ(values.Allegato, "bonifico.jpg");
  // A code that isn't in the list is refused and leaves the earlier choice, order 1, in place.
  EXPECT_FALSE(payment.Select(3)) << "open orders are not in the list";
  EXPECT_EQ(payment.SelectedCode(), 1);
}

} // namespace
} // namespace quorvi::test
