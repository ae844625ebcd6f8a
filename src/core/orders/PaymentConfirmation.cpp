/*
 * Lists the closed orders, keeps the customer of the current one loaded and mails the payment
 * confirmation. Open fills the order data set; its AfterOpen and AfterScroll events run
 * FollowOrder, which reads the matching customer, so that Current and MailValues find both data
 * sets on the same order. Send checks the order and the receipt, builds the mail from MailValues
 * and reports the outcome; when the mail fails, FailureAdvice_ takes the advice for the customer.
 */
#include "core/orders/PaymentConfirmation.h"

#include "core/db/Columns.h"
#include "core/db/CustomerColumns.h"
#include "core/db/OrderColumns.h"
#include "core/db/Tdm_Main.h"
#include "core/files/OrderNumber.h"
#include "core/net/SmtpClient.h"
#include "core/orders/Money.h"

#include <fstream>
#include <system_error>

namespace quorvi::orders {
namespace {

std::string DateText(const db::Value& value) {
  return value.IsNull() ? std::string() : files::FormatDateDMY(value.AsDateTime());
}

} // namespace

PaymentConfirmation::PaymentConfirmation(db::Tdm_Main& dm, const app::AppContext& context)
    : Context_(context), SQLHistoryOrd_(dm.SQLite3Con(), kConfirmedOrdersSql),
      SQLAnagrafica_(dm.SQLite3Con(), kOrderCustomerSql) {
  // The customer follows the current order.
  SQLHistoryOrd_.Events.AfterOpen = [this](db::RowSet&) { FollowOrder(); };
  SQLHistoryOrd_.Events.AfterScroll = [this](db::RowSet&) { FollowOrder(); };
}

PaymentConfirmation::~PaymentConfirmation() {
  Close();
}

void PaymentConfirmation::Open() {
  SQLHistoryOrd_.Open();
}

void PaymentConfirmation::Close() {
  SQLAnagrafica_.Close();
  SQLHistoryOrd_.Close();
}

void PaymentConfirmation::FollowOrder() {
  // Closed first, so that an empty list leaves no customer of an earlier order behind and the
  // query runs again with the new CODICE.
  SQLAnagrafica_.Close();
  if (!SQLHistoryOrd_.Active() || SQLHistoryOrd_.IsEmpty())
    return;
  SQLAnagrafica_.SetParam("CODICE", SQLHistoryOrd_.Get(db::col::kCliente));
  SQLAnagrafica_.Open();
}

std::vector<ConfirmedOrderRow> PaymentConfirmation::Rows() const {
  std::vector<ConfirmedOrderRow> rows;
  if (!SQLHistoryOrd_.Active())
    return rows;
  const int code = SQLHistoryOrd_.FieldIndex(db::col::kCodice);
  const int number = SQLHistoryOrd_.FieldIndex(db::col::kNumOrdine);
  const int date = SQLHistoryOrd_.FieldIndex(db::col::kDataOrd);
  // Reads by row index instead of moving the current record, which would fire AfterScroll and
  // query a customer for each row.
  for (int row = 0; row < SQLHistoryOrd_.RecordCount(); ++row)
    rows.push_back({SQLHistoryOrd_.At(row, code).AsInteger(), SQLHistoryOrd_.At(row, number).AsString(),
                    DateText(SQLHistoryOrd_.At(row, date))});
  return rows;
}

bool PaymentConfirmation::Select(int64_t code) {
  if (!SQLHistoryOrd_.Active())
    return false;
  // Already current: no move, so the customer is not read again.
  if (SelectedCode() == code)
    return true;
  return SQLHistoryOrd_.Locate(db::col::kCodice, db::Value(code));
}

int64_t PaymentConfirmation::SelectedCode() const {
  return CanSend() ? SQLHistoryOrd_.Get(db::col::kCodice).AsInteger() : -1;
}

PaymentOrderView PaymentConfirmation::Current() const {
  PaymentOrderView view;
  if (!CanSend())
    return view;
  view.Number = SQLHistoryOrd_.Get(db::col::kNumOrdine).AsString();
  view.Date = DateText(SQLHistoryOrd_.Get(db::col::kDataOrd));
  view.Amount = SQLHistoryOrd_.Get(db::col::kTotaleSpese).AsFloat();
  view.Nome = SQLAnagrafica_.Get(db::col::kNome).AsString();
  view.Cognome = SQLAnagrafica_.Get(db::col::kCognome).AsString();
  return view;
}

// Reads the current row without a check of its own; Send calls it after CanSend. With an empty
// receipt path the file name, and so Allegato, is empty.
net::PaymentTextValues PaymentConfirmation::MailValues(const std::filesystem::path& receipt) const {
  net::PaymentTextValues values; // PagatoIl stays empty, Invio "0"
  values.Identita = Context_.ActiveIdentityCode;
  values.NumOrdine = SQLHistoryOrd_.Get(db::col::kNumOrdine).AsString();
  values.DataOrd = files::FormatDateDMY(SQLHistoryOrd_.Get(db::col::kDataOrd).AsDateTime());
  values.Importo = MailAmountText(SQLHistoryOrd_.Get(db::col::kTotaleSpese).AsFloat());
  values.Nome = SQLAnagrafica_.Get(db::col::kNome).AsString();
  values.Cognome = SQLAnagrafica_.Get(db::col::kCognome).AsString();
  values.Allegato = receipt.filename().string();
  return values;
}

PaymentSendResult PaymentConfirmation::Send(const std::filesystem::path& receipt) {
  // Drops the advice of an earlier attempt, since Refused is also returned when no order is
  // current, and then there is none to give.
  FailureAdvice_.clear();
  if (!CanSend())
    return PaymentSendResult::Refused;
  // A receipt that went away since it was chosen would otherwise be dropped silently
  // while the mail still names it.
  if (!receipt.empty() && !ReceiptReadable(receipt))
    return PaymentSendResult::ReceiptUnreadable;

  net::TSmtpClient client(net::SmtpOptionsFrom(Context_.Settings));
  const std::string sender = net::UseAccount(client, Context_.Settings, net::MailAccount::Main);
  client.ResetMessage();
  client.TextBody = net::BuildPaymentText(MailValues(receipt));
  // The file can still vanish after the first check; a failed attachment ends here, before
  // SendMail, so no mail goes out without it.
  if (!receipt.empty() && !client.AddAttachment(receipt.string()))
    return PaymentSendResult::ReceiptUnreadable;
  if (client.SendMail(sender, Context_.Settings.PaymentsMailbox, "", "", "Conferma Pagamento"))
    return PaymentSendResult::Sent;
  FailureAdvice_ = net::MailFailureAdvice(client.Failure());
  return PaymentSendResult::Refused;
}

bool ReceiptReadable(const std::filesystem::path& file) {
  // The error_code overload makes a missing or unreachable path come back as false instead of
  // throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    return false;
  // Opening the file tests the right to read it, which is_regular_file does not.
  std::ifstream in(file, std::ios::binary);
  return in.is_open();
}

} // namespace quorvi::orders
