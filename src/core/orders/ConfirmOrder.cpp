#include "core/orders/ConfirmOrder.h"

#include "core/files/OrderNumber.h"
#include "core/files/Settings.h"
#include "core/net/MailTemplates.h"
#include "core/net/SmtpClient.h"
#include "core/orders/ExportOrder.h"
#include "core/orders/Money.h"
#include "core/orders/OrderTexts.h"

#include <exception>
#include <optional>
#include <system_error>

namespace quorvi::orders {
namespace {

std::string FirstRow(const db::DataSet& rows, const char* field) {
  const int column = rows.FieldIndex(field);
  return rows.IsEmpty() || column < 0 ? std::string() : rows.At(0, column).AsString();
}

std::string Field(const db::DataSet& rows, const char* field) {
  return rows.Get(field).AsString();
}

bool Missing(const db::Value& value) {
  return value.IsNull() || value.AsString().empty();
}

std::string OrderDateText(const db::DataSet& order) {
  return files::FormatDateDMY(order.Get("DATAORD").AsDateTime());
}

std::string ReceiptSubject(const db::DataSet& order) {
  return texts::FormatText("ORDINE n. %s  del %s", {Field(order, "NUMORDINE"), OrderDateText(order)});
}

// A mail from the no-reply account; the client is set up for its body and attachments.
struct NoReplyMail {
  explicit NoReplyMail(const app::StudioSettings& settings)
      : Client(net::SmtpOptionsFrom(settings)), Sender(net::UseAccount(Client, settings, net::MailAccount::NoReply)) {
    Client.ResetMessage();
  }
  net::TSmtpClient Client;
  std::string Sender;
};

bool SendSchoolReceipt(OrderSession& session, const std::filesystem::path& pdf) {
  NoReplyMail mail(session.Context().Settings);
  mail.Client.TextBody = net::BuildSchoolReceiptText(session.Context().Settings);
  mail.Client.AddAttachment(pdf.string());
  return mail.Client.SendMail(mail.Sender, Field(session.Anagrafica(), "EMAIL"), "", "",
                              "QUORVI " + ReceiptSubject(session.Ordini()));
}

bool SendPaymentReceipt(OrderSession& session) {
  const app::AppContext& context = session.Context();
  db::DataSet& order = session.Ordini();
  files::BankInfo bank;
  try {
    bank = files::ReadBankInfo(context.MainDataFile, true).value_or(files::BankInfo{});
  } catch (const std::exception&) {
    // The bank texts only fill the page; a damaged settings file leaves them empty.
  }
  const std::string number = Field(order, "NUMORDINE");
  const std::string values[5] = {number, FormatMoney(order.Get("TOTALESPESE").AsFloat()), number, bank.FirstText,
                                 bank.SecondText};
  NoReplyMail mail(context.Settings);
  mail.Client.HtmlBody = net::BuildOrderReceiptPage(context.Settings, values);
  return mail.Client.SendMail(mail.Sender, Field(session.Anagrafica(), "EMAIL"), "", "", ReceiptSubject(order));
}

// The order row's field, posted through the window's data set and committed.
void SetOrderField(OrderSession& session, const char* field, db::Value value) {
  db::DataSet& order = session.Ordini();
  order.Edit();
  order.Set(field, std::move(value));
  order.Post();
  session.Commit();
  session.RefreshOrder();
}

bool ConfirmationAllowed(OrderEditor& editor) {
  OrderSession& session = editor.Session();
  IOrderPrompts& prompts = session.Prompts();
  if (session.Context().PhotoBooks && editor.Book().HasBook()) {
    const Readiness book = editor.Book().Status();
    if (!book.Ready) {
      prompts.ShowMessage(texts::FormatText(texts::kBookNotReady, {book.Text}));
      return false;
    }
  }
  if (!session.Closed() && !prompts.AskYesNo(texts::kConfirmQuestion))
    return false;
  const int mode = session.State().FormOrderMode;
  const bool ships = mode == 2 || mode == 3 || mode == 5;
  if (session.Ordini().Get("CLIENTE").IsNull() || session.Anagrafica().IsEmpty() ||
      (ships && Missing(session.Anagrafica().Get("INDIRIZZODEST")))) {
    prompts.ShowMessage(texts::kPersonalDataMissing);
    return false;
  }
  return true;
}

void SendReceipts(OrderEditor& editor, const SchoolReceipt& school, const ConfirmServices& services,
                  const OrderReportData& report, const std::filesystem::path& pdf) {
  OrderSession& session = editor.Session();
  IOrderPrompts& prompts = session.Prompts();
  if (!session.Context().OrderMode) {
    if (school.Print && services.Print)
      services.Print(report);
    if (school.Mail && !SendSchoolReceipt(session, pdf))
      prompts.ShowMessage(texts::kReceiptNotSent);
    prompts.ShowMessage(texts::kSchoolConfirmed);
    return;
  }
  const int mode = session.State().FormOrderMode;
  const bool card = IsCardMode(mode);
  std::string message = texts::kPaymentConfirmed;
  message += SendPaymentReceipt(session) ? texts::kReceiptSent : texts::kReceiptNotSent;
  if (card)
    message += texts::kCardRedirect;
  prompts.ShowMessage(message);
  if (card && services.OpenUrl)
    if (const auto refused = editor.OpenPaymentPage(services.OpenUrl))
      prompts.ShowMessage(*refused);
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
  const auto has = [&order](const char* count) { return order.Get(count).AsInteger() >= 1; };
  std::string service;
  if (has("TOTLISTA"))
    service = FirstRow(session.ListaFoto(), "CHIAVE").substr(0, 5);
  if (service.empty() && has("TOTSTAMPE"))
    service = FirstRow(session.Stampe(), "SERVIZIO");
  if (service.empty() && has("TOTFOTOLIBRI"))
    service = FirstRow(session.FotoL(), "CHIAVE").substr(0, 5);
  if (service.empty() && has("TOTSPECIALI"))
    service = FirstRow(session.Special(), "SERVIZIO");
  if (service.empty() && has("TOTVIDEO"))
    service = FirstRow(session.Video(), "SERVIZIO");
  return service;
}

bool SendOrderNotification(OrderSession& session, const std::filesystem::path& orderFile,
                           const std::filesystem::path& pdf) {
  const db::DataSet& order = session.Ordini();
  const db::DataSet& customer = session.Anagrafica();
  net::OrderTextValues values;
  values.Identita = session.Context().ActiveIdentityCode;
  values.NumOrdine = Field(order, "NUMORDINE");
  values.DataOrd = OrderDateText(order);
  values.NumServizio = OrderServiceNumber(session);
  values.Nome = Field(customer, "NOME");
  values.Cognome = Field(customer, "COGNOME");
  values.Telefono = Field(customer, "TELEFONO");
  values.Cellulare = Field(customer, "CELLULARE");
  values.Mail = Field(customer, "EMAIL");
  values.OrderMode = std::to_string(session.State().FormOrderMode);
  // Italian decimal comma whatever this machine's locale: the studio reads what the
  // customers' systems always sent.
  values.Importo = MailAmountText(order.Get("TOTALESPESE").AsFloat());

  NoReplyMail mail(session.Context().Settings);
  mail.Client.TextBody = net::BuildOrderText(values);
  // An order mail without its files would close the order with nothing to process.
  if (!mail.Client.AddAttachment(orderFile.string()) || !mail.Client.AddAttachment(pdf.string()) ||
      mail.Client.Attachments.size() != 2)
    return false;
  return mail.Client.SendMail(mail.Sender, session.Context().Settings.OrdersMailbox, "", "", "Ordine QUORVI");
}

ConfirmResult ConfirmOrder(OrderEditor& editor, const SchoolReceipt& school, const ConfirmServices& services) {
  OrderSession& session = editor.Session();
  IOrderPrompts& prompts = session.Prompts();
  const app::AppContext& context = session.Context();
  if (!session.Ordini().Active() || session.Ordini().IsEmpty() || !ConfirmationAllowed(editor))
    return ConfirmResult::Stopped;

  const bool open = !session.Closed();
  if (open)
    SetOrderField(session, "DATAORD", db::Value::Date(files::Now()));
  const std::string number = Field(session.Ordini(), "NUMORDINE");

  std::optional<OrderReportData> report;
  try {
    report = ReadOrderReport(session.Module(), context, editor.OrderCode(), context.OrderMode);
  } catch (const std::exception&) {
    // Without the report's data there is no PDF: told as 1010 once the file is written.
  }

  std::error_code ignored;
  std::filesystem::create_directories(context.OrdersFolder, ignored);
  const std::filesystem::path orderFile = OrderFilePath(context, number);
  const std::filesystem::path pdf = OrderPdfPath(context, number);
  if (number.empty() || !ExportOrder(session, orderFile)) {
    prompts.ShowMessage(texts::kExportFailed);
    return ConfirmResult::Failed;
  }
  std::string pdfError;
  if (!report || !services.WritePdf || !services.WritePdf(*report, pdf, pdfError)) {
    prompts.ShowMessage(texts::kPdfFailed);
    return ConfirmResult::Failed;
  }
  if (!SendOrderNotification(session, orderFile, pdf)) {
    prompts.ShowMessage(texts::kNotificationFailed);
    return ConfirmResult::Failed;
  }

  if (open) {
    db::DataSet& order = session.Ordini();
    order.Edit();
    order.Set("CHIUSO", true);
    order.Post();
    session.Module().ClearFavouriteFlags();
    session.Commit();
    session.RefreshOrder();
    session.RefreshFavourites();
  }
  SendReceipts(editor, school, services, *report, pdf);
  return ConfirmResult::Confirmed;
}

} // namespace quorvi::orders
