/*
 * Mails a customer's contact data to the code-request mailbox as a text built from a template.
 * Both public senders end in Send, which fills the template values, sets up an SMTP client from
 * the context's settings and reports whether the mail went out. They differ in what comes before:
 * the first-run sender writes the data to the main data file and sends an empty code, the other
 * stores nothing and sends the active identity's code. Neither checks that the fields are filled,
 * so the caller asks IsCodeRequestComplete first.
 */
#include "core/customer/CodeRequest.h"

#include "core/app/AppContext.h"
#include "core/files/Settings.h"
#include "core/net/MailTemplates.h"
#include "core/net/SmtpClient.h"

namespace quorvi::customer {
namespace {

// `advice` is written only when sending fails for a reason other than an unreachable server; in
// the other cases it keeps what the caller put in it.
bool Send(const app::AppContext& c, CodeRequestKind kind, const files::UserReference& f, const std::string& code,
          std::string* advice) {
  net::CodeRequestValues values;
  values.Nome = f.FirstName;
  values.Cognome = f.LastName;
  values.Telefono = f.Phone;
  values.Cellulare = f.Mobile;
  values.Mail = f.Email;
  values.Servizio = f.ServiceReference;
  values.Identita = f.IdentityName;
  values.CodeActivate = code;
  net::TSmtpClient client(net::SmtpOptionsFrom(c.Settings));
  const std::string sender = net::UseAccount(client, c.Settings, net::MailAccount::Main);
  client.TextBody = net::BuildCodeRequestText(values);
  client.Charset = net::BodyCharset::Windows1252;
  if (client.SendMail(sender, c.Settings.CodeRequestMailbox, "", "", CodeRequestSubject(kind)))
    return true;
  // The request's own text already asks to check the connection.
  if (advice && client.Failure().Class != net::MailFailure::Unreachable)
    *advice = net::MailFailureAdvice(client.Failure());
  return false;
}

} // namespace

const char* CodeRequestSubject(CodeRequestKind kind) {
  // The subject alone tells the two kinds apart, since Send puts no kind among the template
  // values.
  return kind == CodeRequestKind::Identity ? "RICHIESTA CODICE ATTIVAZIONE" : "RICHIESTA CODICE SERVIZIO";
}

// Only a zero-length field counts as empty here: a single space passes.
bool IsCodeRequestComplete(const files::UserReference& f) {
  for (const std::string* field :
       {&f.FirstName, &f.LastName, &f.Phone, &f.Mobile, &f.Email, &f.ServiceReference, &f.IdentityName})
    if (field->empty())
      return false;
  return true;
}

bool SendFirstCodeRequest(const app::AppContext& c, const files::UserReference& fields, std::string* advice) {
  // Read first, then overwritten member by member, so that anything else in the stored record is
  // written back as it was.
  files::UserReference stored = files::ReadUserReference(c.MainDataFile);
  stored.FirstName = fields.FirstName;
  stored.LastName = fields.LastName;
  stored.Phone = fields.Phone;
  stored.Mobile = fields.Mobile;
  stored.Email = fields.Email;
  stored.ServiceReference = fields.ServiceReference;
  stored.IdentityName = fields.IdentityName;
  // Stored before mailing, so the data is kept even if the mail fails; if the write throws, no
  // mail is sent.
  files::WriteUserReference(c.MainDataFile, stored);
  return Send(c, CodeRequestKind::Identity, fields, "", advice);
}

bool SendCodeRequest(const app::AppContext& c, CodeRequestKind kind, const files::UserReference& fields,
                     std::string* advice) {
  return Send(c, kind, fields, c.ActiveIdentityCode, advice);
}

const char* CodeRequestSentText(bool firstRun) {
  return firstRun
             ? QUORVI_TR_NOOP("Core", "La tua richiesta è stata inviata correttamente.\r\n \r\nA breve riceverai sulla "
                                      "tua mail %s i codici di attivazione.\r\n \r\nSarà sufficiente riavviare "
                                      "Quorvi, inserirli nei rispettivi campi e completare l'installazione.")
             : QUORVI_TR_NOOP("Core", "La tua richiesta è stata inviata correttamente.\r\n \r\nA breve riceverai sulla "
                                      "tua mail %s i codici di attivazione.\r\n \r\nUna volta ricevuto il codice è "
                                      "sufficiente rientrare nella schermata precedente inserire il codice\r\ne "
                                      "cliccare su \"ATTIVA\"");
}

} // namespace quorvi::customer
