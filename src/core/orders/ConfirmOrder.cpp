/*
 * Takes an order through confirmation: ConfirmOrder checks it, PrepareOrder dates it, writes its
 * files and stores the composed mail, and the stored bytes then go to the orders mailbox. The
 * acceptance is recorded from inside the send, before FinishAccepted closes the order and sends
 * the customer's receipt. The recorded sending state decides where a repeated attempt enters: an
 * accepted order goes straight to FinishAccepted, and one already recorded as sending skips
 * PrepareOrder. The steps share the OrderSession, whose sending state has to be refreshed after
 * the record changes and before it is read.
 */
#include "core/orders/ConfirmOrder.h"

#include "core/db/Columns.h"
#include "core/db/CustomerColumns.h"
#include "core/db/OrderColumns.h"
#include "core/files/AtomicWrite.h"
#include "core/files/FileBytes.h"
#include "core/files/OrderNumber.h"
#include "core/files/ProofKey.h"
#include "core/files/Settings.h"
#include "core/net/MailTemplates.h"
#include "core/net/SmtpClient.h"
#include "core/orders/ExportOrder.h"
#include "core/orders/Money.h"
#include "core/orders/OrderTexts.h"
#include "core/orders/PaymentCode.h"
#include "core/orders/QrCode.h"

#include "core/net/MailHeaders.h"
#include "core/net/MailMessage.h"
#include "core/orders/OrderSending.h"

#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <system_error>

namespace quorvi::orders {
namespace {

// Reads row 0 by index, whatever row is current. An empty set or an unknown column gives an empty
// string, which OrderServiceNumber takes as a sign to try the next kind.
std::string FirstRow(const db::DataSet& rows, const char* field) {
  const int column = rows.FieldIndex(field);
  return rows.IsEmpty() || column < 0 ? std::string() : rows.At(0, column).AsString();
}

std::string Field(const db::DataSet& rows, const char* field) {
  return rows.Get(field).AsString();
}

// Null and empty text count alike, so a delivery address that was cleared is as missing as one
// never entered.
bool Missing(const db::Value& value) {
  return value.IsNull() || value.AsString().empty();
}

std::string OrderDateText(const db::DataSet& order) {
  return files::FormatDateDMY(order.Get(db::col::kDataOrd).AsDateTime());
}

std::string ReceiptSubject(const db::DataSet& order) {
  return texts::FormatText("ORDINE n. %s  del %s", {Field(order, db::col::kNumOrdine), OrderDateText(order)});
}

// A mail from the no-reply account; the client is set up for its body and attachments.
struct NoReplyMail {
  explicit NoReplyMail(const app::StudioSettings& settings)
      : Client(net::SmtpOptionsFrom(settings)), Sender(net::UseAccount(Client, settings, net::MailAccount::NoReply)) {
    Client.ResetMessage();
  }
  // Client must stay declared before Sender: members are built in this order, and UseAccount needs
  // the finished client to work out the sender.
  net::TSmtpClient Client;
  std::string Sender;
};

void Report(const ConfirmServices& services, ConfirmStep step) {
  if (services.Reached)
    services.Reached(step);
}

// With a runner, calling `accepted` is the runner's job; without one, the local control carries
// the callback into the send, and the call returns when the send does.
net::SendOutcome RunSend(const ConfirmServices& services, const char* what, const MailSend& send,
                         const std::function<void()>& accepted = {}) {
  if (services.SendMail)
    return services.SendMail(what, send, accepted);
  net::SendControl control;
  control.Accepted = accepted;
  return send(control);
}

// A receipt: true when the customer's mailbox accepted it.
bool SendReceiptMail(const ConfirmServices& services, NoReplyMail& mail, const std::string& to,
                     const std::string& subject) {
  try {
    // A mail that cannot be prepared is not sent and counts as a failed receipt, as do a refusal,
    // a cancelled send and an unknown outcome. No acceptance callback is passed, because
    // FinishAccepted records the receipt from the returned value.
    const std::optional<net::PreparedMail> prepared = mail.Client.Prepare(mail.Sender, to, "", "", subject);
    return prepared && RunSend(services, texts::kSendingReceipt, [&](net::SendControl& control) {
                         return mail.Client.Send(*prepared, &control);
                       }) == net::SendOutcome::Accepted;
  } catch (const std::runtime_error&) {
    return false;
  }
}

bool SendSchoolReceipt(OrderSession& session, const ConfirmServices& services, const std::filesystem::path& pdf) {
  NoReplyMail mail(session.Context().Settings);
  mail.Client.TextBody = net::BuildSchoolReceiptText(session.Context().Settings);
  mail.Client.AddAttachment(pdf.string());
  return SendReceiptMail(services, mail, Field(session.Anagrafica(), db::col::kEmail),
                         "QUORVI " + ReceiptSubject(session.Ordini()));
}

// The payment code's picture for the receipt, beside the order's files for as long as the
// mail is being made; no content id when the order has no code or it could not be written.
struct PaymentCodeFile {
  PaymentCodeFile(const app::AppContext& context, db::OrderMode mode, const db::DataSet& order) {
    const std::string number = Field(order, db::col::kNumOrdine);
    // Each step runs only if the one before gave a value: payload, then matrix, then picture. One
    // failure leaves ContentId empty and Side 0.
    const std::optional<std::string> payload =
        OrderPaymentPayload(context.Payee, mode, order.Get(db::col::kTotaleSpese).AsFloat(), number);
    const std::optional<QrMatrix> matrix = payload ? EncodeQr(*payload) : std::nullopt;
    const std::optional<std::string> png = matrix ? QrPng(*matrix, kMailQrScale) : std::nullopt;
    // Set before the early return, so the destructor has the path even after a failed write.
    File = context.OrdersFolder / ("bonifico-" + number + ".png");
    if (!png || !matrix || !files::WriteFileAtomically(File, *png))
      return;
    // Set only after the file was written: SendPaymentReceipt takes a non-empty id to mean that
    // there is a picture to attach.
    ContentId = "bonifico." + number + "@quorvi";
    // The quiet zone lies on both sides, hence twice. With a zone of 4 and a scale of 5, a
    // 25-module code would be (25 + 8) * 5 = 165 pixels wide.
    Side = (matrix->Size + 2 * kQrQuietZone) * kMailQrScale;
  }
  ~PaymentCodeFile() {
    // The error_code overload keeps a failed removal from throwing out of the destructor; a file
    // that was never written is no error either.
    std::error_code ignored;
    std::filesystem::remove(File, ignored);
  }
  // A copy would delete the same file a second time, possibly while the other object still needs
  // it.
  PaymentCodeFile(const PaymentCodeFile&) = delete;
  PaymentCodeFile& operator=(const PaymentCodeFile&) = delete;

  std::filesystem::path File;
  std::string ContentId;
  int Side = 0;
};

bool SendPaymentReceipt(OrderSession& session, const ConfirmServices& services) {
  const app::AppContext& context = session.Context();
  db::DataSet& order = session.Ordini();
  files::BankInfo bank;
  try {
    bank = files::ReadBankInfo(context.MainDataFile, true).value_or(files::BankInfo{});
  } catch (const std::exception&) {
    // The bank texts only fill the page; a damaged settings file leaves them empty.
  }
  const std::string number = Field(order, db::col::kNumOrdine);
  // The page takes these by position, so their order matters; the order number is meant to appear
  // twice.
  const std::string values[5] = {number, FormatMoney(order.Get(db::col::kTotaleSpese).AsFloat()), number,
                                 bank.FirstText, bank.SecondText};
  NoReplyMail mail(context.Settings);
  // A named local, so the picture stays on disk until the return expression, and with it the send,
  // has finished.
  const PaymentCodeFile code(context, session.State().FormOrderMode, order);
  mail.Client.HtmlBody = net::BuildOrderReceiptPage(context.Settings, values, code.ContentId, code.Side);
  // Joins the id given to the page with the file's path, as in
  // bonifico.123@quorvi=<folder>/bonifico-123.png, so page and attachment name the same picture.
  if (!code.ContentId.empty())
    mail.Client.AddAttachment(code.ContentId + "=" + code.File.string());
  return SendReceiptMail(services, mail, Field(session.Anagrafica(), db::col::kEmail), ReceiptSubject(order));
}

// The order row's field, posted through the window's data set and committed.
void SetOrderField(OrderSession& session, const char* field, db::Value value) {
  db::DataSet& order = session.Ordini();
  session.Apply([&] {
    order.Edit();
    order.Set(field, std::move(value));
    order.Post();
  });
  // Later steps read the order row again through the session, so it has to show the value just
  // committed.
  session.RefreshOrder();
}

// Shared by HasItems and FitsTheOrderFile: a new kind of item has to be added here, or an order
// holding only that kind counts as empty and its count goes unchecked.
constexpr const char* kItemCounts[] = {db::col::kTotLista,    db::col::kTotStampe, db::col::kTotFotoLibri,
                                       db::col::kTotSpeciali, db::col::kTotVideo,  db::col::kTotAccessori};

bool HasItems(const db::DataSet& order) {
  for (const char* count : kItemCounts)
    if (order.Get(count).AsInteger() > 0)
      return true;
  return false;
}

// The order file holds the counts as 32-bit numbers and the studio adds up the amounts:
// a count past that range or an amount that is not a sane sum is refused, not wrapped.
bool FitsTheOrderFile(const db::DataSet& order) {
  for (const char* count : kItemCounts) {
    const int64_t value = order.Get(count).AsInteger();
    // 2147483647 still passes; 2147483648 and -1 are refused.
    if (value < 0 || value > std::numeric_limits<int32_t>::max())
      return false;
  }
  for (const char* amount :
       {db::col::kImportoStampe, db::col::kImportoLibri, db::col::kImportoSpeciali, db::col::kImportoVideo,
        db::col::kImportoAccessori, db::col::kImportoSpedizione, db::col::kImportoTotale, db::col::kShippingCost,
        db::col::kPayCash, db::col::kTotaleSpese}) {
    const db::Value value = order.Get(amount);
    // A null amount passes as not set. The finite test is needed beside the sign test, because
    // infinity is also >= 0.
    if (!value.IsNull() && !(std::isfinite(value.AsFloat()) && value.AsFloat() >= 0.0))
      return false;
  }
  return true;
}

// The first check that fails shows its own message and ends the attempt. Nothing is written here,
// so the customer can correct the order and confirm again.
bool ConfirmationAllowed(OrderEditor& editor) {
  OrderSession& session = editor.Session();
  IOrderPrompts& prompts = session.Prompts();
  if (!HasItems(session.Ordini())) {
    prompts.ShowMessage(texts::kEmptyOrder);
    return false;
  }
  if (!FitsTheOrderFile(session.Ordini())) {
    prompts.ShowMessage(texts::kOrderOutOfBounds);
    return false;
  }
  // An unfinished book blocks the order only where photo books are enabled and this order has one.
  if (session.Context().PhotoBooks && editor.Book().HasBook()) {
    const Readiness book = editor.Book().Status();
    if (!book.Ready) {
      prompts.ShowMessage(texts::FormatText(prompts.Text(texts::kBookNotReady), {book.Text}));
      return false;
    }
  }
  // Missing data is asked for before the question, not after the customer said Yes.
  const bool ships = session.State().FormOrderMode.Ships();
  // The delivery address is required only for modes that ship; the customer reference and the
  // personal data row are required for all.
  if (session.Ordini().Get(db::col::kCliente).IsNull() || session.Anagrafica().IsEmpty() ||
      (ships && Missing(session.Anagrafica().Get(db::col::kIndirizzoDest)))) {
    prompts.ShowMessage(texts::kPersonalDataMissing);
    return false;
  }
  // A closed order passes without the question, as there is nothing left to decide; ConfirmOrder
  // then only finishes its receipt.
  return session.Closed() || prompts.AskYesNo(texts::kConfirmQuestion);
}

// True when the customer's copy went (or was not asked for).
bool SendReceipts(OrderEditor& editor, const SchoolReceipt& school, const ConfirmServices& services,
                  const std::optional<OrderReportData>& report, const std::filesystem::path& pdf,
                  const std::string& lead) {
  OrderSession& session = editor.Session();
  IOrderPrompts& prompts = session.Prompts();
  if (!session.Context().OrderMode) {
    // The question comes only when a requested print failed. On Yes the PDF is opened instead, and
    // the message appears if there is no opener or it fails. The print does not affect the return
    // value, which concerns the mail alone.
    if (school.Print && services.Print && report && !services.Print(*report) && prompts.AskYesNo(texts::kNotPrinted) &&
        !(services.OpenFile && services.OpenFile(pdf)))
      prompts.ShowMessage(texts::FormatText(prompts.Text(texts::kPdfNotOpened), {pdf.string()}));
    // A mail that was not asked for counts as sent, so FinishAccepted records the receipt as done.
    const bool sent = !school.Mail || SendSchoolReceipt(session, services, pdf);
    if (!sent)
      prompts.ShowMessage(texts::kReceiptNotSent);
    prompts.ShowResult(lead.empty() ? texts::kSchoolConfirmed : lead);
    return sent;
  }
  const bool card = session.State().FormOrderMode.IsCard();
  const bool sent = SendPaymentReceipt(session, services);
  // A lead replaces the usual confirmation text, since the order was not sent just now; the
  // receipt's result is added in both cases.
  std::string message = lead.empty() ? prompts.Text(texts::kPaymentConfirmed) : lead + "\n";
  message += prompts.Text(sent ? texts::kReceiptSent : texts::kReceiptNotSent);
  if (card)
    message += prompts.Text(texts::kCardRedirect);
  prompts.ShowResult(message);
  // The payment page opens after the result was shown, and whether or not the receipt went: the
  // customer still has to pay.
  if (card && services.OpenUrl)
    if (const auto refused = editor.OpenPaymentPage(services.OpenUrl))
      prompts.ShowMessage(*refused);
  return sent;
}

// What is left once the studio has the order: closing it, then the customer's receipt.
ConfirmResult FinishAccepted(OrderEditor& editor, const SchoolReceipt& school, const ConfirmServices& services,
                             bool alreadyReceived) {
  OrderSession& session = editor.Session();
  const app::AppContext& context = session.Context();
  const std::string number = Field(session.Ordini(), db::col::kNumOrdine);
  const int64_t code = session.OrderCode();
  try {
    // An order closed by an earlier attempt is not closed again, so this function can be repeated
    // to finish the receipt.
    if (!session.Closed())
      session.Apply([&] { CloseAcceptedOrder(session.Module(), code); });
  } catch (const std::exception& e) {
    session.Prompts().ShowMessage(texts::FormatText(session.Prompts().Text(texts::kReceivedNotClosed), {e.what()}));
    // Still Confirmed: the studio has the order, and reporting a failure would invite the customer
    // to send it again. The receipt is not attempted on this path.
    return ConfirmResult::Confirmed;
  }
  session.RefreshOrder();
  session.RefreshFavourites();
  session.RefreshSending();
  Report(services, ConfirmStep::Closed);

  const OrderSendRecord record = ReadSendRecord(session.Module().Db(), context, code, number);
  const std::string lead = alreadyReceived ? session.Prompts().Text(texts::kAlreadyReceived) : "";
  // An earlier attempt already completed the receipt. Stopping here keeps a repeated confirmation
  // from mailing or printing it twice and from opening the payment page again.
  if (record.ReceiptSent) {
    session.Prompts().ShowMessage(texts::kAlreadyReceived);
    return ConfirmResult::Confirmed;
  }
  std::optional<OrderReportData> report;
  try {
    report = ReadOrderReport(session.Module(), context, code, context.OrderMode);
  } catch (const std::exception&) {
    // Only the school's printed copy needs it.
  }
  Report(services, ConfirmStep::ReceiptStarting);
  // Recorded only when SendReceipts returns true, so after a failed receipt the next confirmation
  // comes back here and tries again.
  if (SendReceipts(editor, school, services, report, OrderPdfPath(context, number), lead)) {
    try {
      session.Apply([&] { RecordReceiptSent(session.Module().Db(), code); });
    } catch (const std::exception&) {
      // The receipt went; at worst the history offers to send it again.
    }
  }
  return ConfirmResult::Confirmed;
}

// The order's files written and its message composed, stored and recorded as sending.
// False after the message for the customer was shown.
bool PrepareOrder(OrderEditor& editor, const ConfirmServices& services) {
  OrderSession& session = editor.Session();
  IOrderPrompts& prompts = session.Prompts();
  const app::AppContext& context = session.Context();
  // The date goes first because the report and the notification are read from the order row
  // afterwards. An attempt that fails before the sending is recorded gets a new date next time.
  SetOrderField(session, db::col::kDataOrd, db::Value::Date(files::Now()));
  Report(services, ConfirmStep::Dated);
  const std::string number = Field(session.Ordini(), db::col::kNumOrdine);

  std::optional<OrderReportData> report;
  try {
    report = ReadOrderReport(session.Module(), context, editor.OrderCode(), context.OrderMode);
  } catch (const std::exception&) {
    // Without the report's data there is no PDF: told as 1010 once the file is written.
  }

  std::error_code ignored;
  // The error is ignored here: without the folder the export below fails and tells the customer.
  std::filesystem::create_directories(context.OrdersFolder, ignored);
  const std::filesystem::path orderFile = OrderFilePath(context, number);
  const std::filesystem::path pdf = OrderPdfPath(context, number);
  // The number is tested first, since an empty one would give a file named just ".epo".
  if (number.empty() || !ExportOrder(session, orderFile)) {
    prompts.ShowMessage(texts::kExportFailed);
    return false;
  }
  Report(services, ConfirmStep::OrderFileWritten);
  std::string pdfError;
  // A missing report, a missing writer and a failed write all end in the same message. The
  // writer's own error text is not shown.
  if (!report || !services.WritePdf || !services.WritePdf(*report, pdf, pdfError)) {
    prompts.ShowMessage(texts::kPdfFailed);
    return false;
  }
  Report(services, ConfirmStep::PdfWritten);
  const std::optional<std::string> message = ComposeOrderNotification(session, orderFile, pdf);
  // The message must be on disk before the sending is recorded: from then on the order is frozen,
  // and a retry sends these bytes. A failure up to here leaves no sending record, so the next
  // attempt prepares everything again.
  if (!message || !files::WriteFileAtomically(StoredMessagePath(context, number), *message)) {
    prompts.ShowMessage(texts::kNotificationFailed);
    return false;
  }
  session.Apply([&] { RecordSending(session.Module().Db(), session.OrderCode(), OrderMessageId(context, number)); });
  session.RefreshSending();
  Report(services, ConfirmStep::Recorded);
  return true;
}

// The stored message of a frozen order; composed again from the order's own files (not
// rebuilt) when it went missing.
std::optional<std::string> StoredOrderMessage(OrderSession& session) {
  const app::AppContext& context = session.Context();
  const std::string number = Field(session.Ordini(), db::col::kNumOrdine);
  // An empty file counts as missing, so it is composed again rather than sent as a blank mail.
  if (auto stored = files::ReadFileBytes(StoredMessagePath(context, number)); stored && !stored->empty())
    return stored;
  auto composed = ComposeOrderNotification(session, OrderFilePath(context, number), OrderPdfPath(context, number));
  // A message that cannot be stored is not returned either: once sent, it could not be repeated
  // byte for byte.
  if (composed && !files::WriteFileAtomically(StoredMessagePath(context, number), *composed))
    return std::nullopt;
  return composed;
}

} // namespace

std::filesystem::path OrderFilePath(const app::AppContext& context, const std::string& orderNumber) {
  return context.OrdersFolder / (orderNumber + ".epo");
}

std::filesystem::path OrderPdfPath(const app::AppContext& context, const std::string& orderNumber) {
  return context.OrdersFolder / (orderNumber + ".PDF");
}

std::string OrderServiceNumber(OrderSession& session) {
  const db::DataSet& order = session.Ordini();
  // The stored counts choose which kinds are looked at; the rows then supply the number.
  const auto has = [&order](const char* count) { return order.Get(count).AsInteger() >= 1; };
  std::string service;
  // List and book photos carry the service inside their proof key, which has to be parsed; the
  // other kinds have a column for it.
  if (has(db::col::kTotLista))
    service = files::ProofKey::Parse(FirstRow(session.ListaFoto(), db::col::kChiave)).Service();
  // An empty result falls through to the next kind. With kTotLista at 2 but no list rows loaded,
  // the first print's service is used.
  if (service.empty() && has(db::col::kTotStampe))
    service = FirstRow(session.Stampe(), db::col::kServizio);
  if (service.empty() && has(db::col::kTotFotoLibri))
    service = files::ProofKey::Parse(FirstRow(session.FotoL(), db::col::kChiave)).Service();
  if (service.empty() && has(db::col::kTotSpeciali))
    service = FirstRow(session.Special(), db::col::kServizio);
  if (service.empty() && has(db::col::kTotVideo))
    service = FirstRow(session.Video(), db::col::kServizio);
  return service;
}

std::string OrderMessageId(const app::AppContext& context, const std::string& orderNumber) {
  // Built only from stable values: order 123 of identity 7 gives "ordine.123.7.quorvi". A random
  // or timed part would make a repeated sending look like a different order.
  return net::MessageIdFor(context.Settings.NoReplyUser,
                           "ordine." + orderNumber + "." + context.ActiveIdentityCode + ".quorvi");
}

std::optional<std::string> ComposeOrderNotification(OrderSession& session, const std::filesystem::path& orderFile,
                                                    const std::filesystem::path& pdf) {
  const db::DataSet& order = session.Ordini();
  const db::DataSet& customer = session.Anagrafica();
  net::OrderTextValues values;
  values.Identita = session.Context().ActiveIdentityCode;
  values.NumOrdine = Field(order, db::col::kNumOrdine);
  values.DataOrd = OrderDateText(order);
  values.NumServizio = OrderServiceNumber(session);
  values.Nome = Field(customer, db::col::kNome);
  values.Cognome = Field(customer, db::col::kCognome);
  values.Telefono = Field(customer, db::col::kTelefono);
  values.Cellulare = Field(customer, db::col::kCellulare);
  values.Mail = Field(customer, db::col::kEmail);
  values.OrderMode = std::to_string(session.State().FormOrderMode.Stored());
  // Italian decimal comma whatever this machine's locale: the studio reads what the
  // customers' systems always sent.
  values.Importo = MailAmountText(order.Get(db::col::kTotaleSpese).AsFloat());

  NoReplyMail mail(session.Context().Settings);
  mail.Client.TextBody = net::BuildOrderText(values);
  // An order mail without its files would close the order with nothing to process.
  if (!mail.Client.AddAttachment(orderFile.string()) || !mail.Client.AddAttachment(pdf.string()) ||
      mail.Client.Attachments.size() != 2)
    return std::nullopt;
  try {
    // The Message-ID is passed in rather than left to the client, so a message composed again
    // after its stored copy was lost keeps the same identity.
    const std::optional<net::PreparedMail> prepared =
        mail.Client.Prepare(mail.Sender, session.Context().Settings.OrdersMailbox, "", "", "Ordine QUORVI",
                            OrderMessageId(session.Context(), values.NumOrdine));
    if (!prepared)
      return std::nullopt;
    // Only the message text is returned. ConfirmOrder builds the sender and recipient anew for
    // each sending.
    return prepared->Message;
  } catch (const std::runtime_error&) {
    // A failure while composing gives the same empty result as an attachment that could not be
    // added; callers show their own message.
    return std::nullopt;
  }
}

std::vector<std::string> FinishAcceptedOrders(db::Tdm_Main& module, const app::AppContext& context) {
  std::vector<std::string> finished;
  // All orders are closed within one Apply. If closing one throws, the exception reaches the
  // caller and no numbers are returned.
  module.Apply([&] {
    for (const AcceptedOrder& order : AcceptedOpenOrders(module.Db(), context)) {
      CloseAcceptedOrder(module, order.Code);
      finished.push_back(order.Number);
    }
  });
  return finished;
}

ConfirmResult ConfirmOrder(OrderEditor& editor, const SchoolReceipt& school, const ConfirmServices& services) {
  OrderSession& session = editor.Session();
  IOrderPrompts& prompts = session.Prompts();
  const app::AppContext& context = session.Context();
  if (!session.Ordini().Active() || session.Ordini().IsEmpty())
    return ConfirmResult::Stopped;
  // The state may have changed since the window loaded it, and the branches below depend on it.
  session.RefreshSending();
  // Comes before the checks: the studio already has this order, so an item or address that would
  // now be refused must not stop the closing and the receipt.
  if (session.Sending() == SendingState::Accepted)
    return FinishAccepted(editor, school, services, true);
  if (!ConfirmationAllowed(editor))
    return ConfirmResult::Stopped;
  // Closed without being recorded as accepted: the order is not mailed again, and only the receipt
  // is left to do.
  if (session.Closed())
    return FinishAccepted(editor, school, services, true);

  // A frozen order may be with the studio already: a refusal of this copy proves nothing
  // about the first, so the order stays frozen.
  const bool frozen = session.Sending() == SendingState::Sending;
  // A frozen order keeps its date, files and message as they were; preparing it again would change
  // what the studio may already hold.
  if (!frozen && !PrepareOrder(editor, services))
    return ConfirmResult::Failed;
  const std::string number = Field(session.Ordini(), db::col::kNumOrdine);
  // First and repeated sendings both read the message back from disk, so what goes out is what a
  // later attempt would repeat.
  const std::optional<std::string> message = StoredOrderMessage(session);
  if (!message) {
    prompts.ShowMessage(texts::kExportFailed);
    return ConfirmResult::Failed;
  }

  NoReplyMail mail(context.Settings);
  // Built by hand around the stored bytes, because Prepare would compose a new message. Sender and
  // recipient come from the current settings.
  const net::PreparedMail prepared{
      net::AddressPart(mail.Sender), {net::AddressPart(context.Settings.OrdersMailbox)}, *message};
  // Set by the acceptance callback and read after the send, to tell an order that was accepted and
  // recorded from one that was only accepted.
  bool recorded = false;
  std::string recordError;
  const net::SendOutcome outcome = RunSend(
      services, texts::kSendingOrder, [&](net::SendControl& control) { return mail.Client.Send(prepared, &control); },
      [&] {
        try {
          // Recorded while the send still waits, which keeps the time between the server's
          // acceptance and our record of it as short as possible.
          recorded = session.Apply(
              [&] { return RecordAccepted(session.Module().Db(), context, session.OrderCode(), number); });
        } catch (const std::exception& e) {
          // Caught here so that a database error does not break off a send the server has already
          // accepted; its text is shown once the outcome is known.
          recordError = e.what();
        }
        if (recorded)
          Report(services, ConfirmStep::Accepted);
      });
  switch (outcome) {
  case net::SendOutcome::Accepted:
    // The studio has the order but the database does not say so. FinishAccepted is skipped, and
    // the result is still Confirmed because the mail did arrive.
    if (!recorded) {
      prompts.ShowMessage(texts::FormatText(prompts.Text(texts::kReceivedNotClosed), {recordError}));
      return ConfirmResult::Confirmed;
    }
    return FinishAccepted(editor, school, services, false);
  // The sending record stays, so the order remains frozen and the next confirmation sends the
  // stored message again.
  case net::SendOutcome::Unknown: prompts.ShowMessage(texts::kOutcomeUnknown); return ConfirmResult::Failed;
  case net::SendOutcome::NotSent:
  case net::SendOutcome::Cancelled: break;
  }
  if (!frozen) {
    // A first sending that was refused or cancelled left nothing with the studio, so its record is
    // dropped; the refresh then lets the session see the order as open again.
    session.Apply([&] { ForgetSending(session.Module().Db(), context, session.OrderCode(), number); });
    session.RefreshSending();
  }
  // A cancelled send has its own text, as nothing went wrong; a refusal adds advice drawn from the
  // client's failure.
  prompts.ShowMessage(outcome == net::SendOutcome::Cancelled
                          ? std::string(texts::kSendCancelled)
                          : net::WithAdvice(texts::kNotificationFailed, net::MailFailureAdvice(mail.Client.Failure())));
  return ConfirmResult::Failed;
}

} // namespace quorvi::orders
