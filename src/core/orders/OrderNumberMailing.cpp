/*
 * Mails a list of order numbers and keeps a record of the ones sent. Send puts each entry through
 * Check, mails the list, and only then has Record write the rows, so a refused entry or a failed
 * mail leaves NORDMAIL as it was. Numbers are compared in the upper-case form NormaliseOrderNumber
 * gives, which is also the form that is mailed and stored.
 */
#include "core/orders/OrderNumberMailing.h"

#include "core/db/OrderColumns.h"
#include "core/files/DateTime.h"
#include "core/files/OrderNumber.h"
#include "core/net/SmtpClient.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>

namespace quorvi::orders {
namespace {

constexpr const char* kSentOnSql = "SELECT DATAINVIO FROM NORDMAIL WHERE NUMORDINE = :NUMORDINE";
constexpr const char* kInsertSql =
    "INSERT INTO NORDMAIL (NUMORDINE, DATAINVIO, INVIATO) VALUES (:NUMORDINE, :DATAINVIO, :INVIATO)";

std::string AlreadyEntered(const std::string& number) {
  return "Ordine numero " + number + " già inserito!";
}

std::string AlreadySent(const std::string& number, const std::string& date) {
  return "Ordine numero " + number + " già inviato il " + date;
}

} // namespace

std::string NormaliseOrderNumber(std::string_view text) {
  std::string number(text);
  // Only a to z change, whatever the locale; other bytes, spaces included, stay as they are, so
  // "ab 1" becomes "AB 1".
  for (char& c : number)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return number;
}

bool IsFullOrderNumber(std::string_view text) {
  // Compares the length in bytes and does not look at the characters.
  return text.size() == kOrderNumberLength;
}

std::string SendDateText(const db::Value& date) {
  if (date.IsNull())
    return {};
  const files::TDateTime value = date.AsDateTime();
  const files::LocalDateTime t = files::DecodeDateTime(value);
  std::string text = files::FormatDateDMY(value);
  // Midnight stands for a date without a time. Otherwise the parts are padded to two digits, so
  // 9:05:07 adds " 09:05:07" with its leading space.
  if (t.Hour == 0 && t.Minute == 0 && t.Second == 0)
    return text;
  char time[16];
  std::snprintf(time, sizeof time, " %.2d:%.2d:%.2d", t.Hour, t.Minute, t.Second);
  return text + time;
}

std::string OrderListBody(const std::vector<std::string>& numbers) {
  std::string body;
  for (const std::string& number : numbers)
    body += number + "\r\n";
  return body;
}

// The grid's query is only set up here, not opened, which is why Record tests whether it is
// active. The module and context are held by reference and must outlive this object.
TOrderNumberMailing::TOrderNumberMailing(db::Tdm_Main& dm, const app::AppContext& context)
    : Dm_(dm), Context_(context), SQLNOrdMail_(dm.SQLite3Con(), kSelectSql) {}

std::optional<std::string> TOrderNumberMailing::SentOn(const std::string& number) {
  const auto date = db::QueryValue(Dm_.Db(), kSentOnSql, {{"NUMORDINE", number}}, db::col::kDataInvio);
  if (!date)
    return std::nullopt;
  return SendDateText(*date);
}

std::optional<std::string> TOrderNumberMailing::Check(std::string_view text, const std::vector<std::string>& entries) {
  const std::string number = NormaliseOrderNumber(text);
  // Only the candidate is normalised, so entries must already be in upper case, or a duplicate
  // would not be recognised.
  if (std::find(entries.begin(), entries.end(), number) != entries.end())
    return AlreadyEntered(number);
  // The test is on the optional, not on its text, because SendDateText gives an empty text for a
  // null date.
  if (const auto date = SentOn(number))
    return AlreadySent(number, *date);
  return std::nullopt;
}

MailingOutcome TOrderNumberMailing::Send(const std::vector<std::string>& entries) {
  if (entries.empty())
    return {false, texts::kOrderListEmpty};
  std::vector<std::string> numbers;
  for (const std::string& entry : entries) {
    // A number the studio already has, or one twice in the list, would go out again
    // and then break the unique index of NORDMAIL after the mail went.
    if (auto refused = Check(entry, numbers))
      return {false, *refused};
    numbers.push_back(NormaliseOrderNumber(entry));
  }

  net::TSmtpClient client(net::SmtpOptionsFrom(Context_.Settings));
  const std::string sender = net::UseAccount(client, Context_.Settings, net::MailAccount::Main);
  client.ResetMessage();
  client.TextBody = OrderListBody(numbers);
  if (!client.SendMail(sender, Context_.Settings.OrdersMailbox, "", "", kOrderListSubject))
    return {false, texts::kOrderListNotSent};

  try {
    Record(numbers);
  } catch (const std::exception& error) {
    // The mail cannot be taken back, so the message has to say it went out; a bare database error
    // would invite the user to send the list again.
    throw std::runtime_error(std::string("L'elenco ordini è stato inviato, ma non è stato possibile registrarlo: ") +
                             error.what());
  }
  return {true, texts::kOrderListSent};
}

void TOrderNumberMailing::Record(const std::vector<std::string>& numbers) {
  // Taken once, so all rows of one mailing carry the same DATAINVIO.
  const db::Value now = db::Value::Date(files::Now());
  // The mailed list is recorded whole or not at all.
  Dm_.Apply([&] {
    for (const std::string& number : numbers)
      db::Execute(Dm_.Db(), kInsertSql, {{"NUMORDINE", number}, {"DATAINVIO", now}, {"INVIATO", true}});
  });
  // Runs after Apply, so the grid rereads the table with the new rows in it.
  if (SQLNOrdMail_.Active())
    SQLNOrdMail_.Refresh();
}

} // namespace quorvi::orders
