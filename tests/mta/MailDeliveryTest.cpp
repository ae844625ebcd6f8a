// Every kind of mail the program sends, made by the program's own steps and handed to a
// real mail server (Exim, started here): TLS from the first byte with the certificate and
// host name checked, AUTH with the studio's accounts, delivery into a maildir. What
// arrives must read cleanly under Python's strict mail parser, carry its attachments
// byte for byte, and not look like spam to SpamAssassin's local rules.
#include "core/customer/CodeRequest.h"
#include "core/files/OrderNumber.h"
#include "core/net/MailTemplates.h"
#include "core/net/SmtpClient.h"
#include "core/orders/ConfirmOrder.h"
#include "core/orders/OrderNumberMailing.h"
#include "core/orders/PaymentConfirmation.h"
#include "ui/orders/OrderReport.h"

#include "../core/orders/FullOrderFixture.h"
#include "support/Exim.h"
#include "support/ParsedMail.h"
#include "support/SpamAssassin.h"
#include "support/TempDir.h"

#include <QImage>
#include <QPainter>

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <optional>

namespace quorvi::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The limit is inclusive and applies to each mail on its own. The bare control message must score
// above 2.0, so the two bounds stay well apart and a scorer that gave everything the same result
// would fail one of them.
constexpr double kMostSpamPoints = 0.5;

// The passwords hold an accented letter, spaces and punctuation on purpose: the login works only
// if client and server agree on the same UTF-8 bytes. The same constants go to Exim and into the
// settings, so the two sides cannot drift apart.
const MtaAccount kMain{"studio@fotocittaalta.example", "Città-Alta-2025!"};
const MtaAccount kNoReply{"noreply@fotocittaalta.example", "Nessuna risposta, grazie"};
// This address is pasted into an SQL statement between single quotes, so it must not contain a
// quote itself.
const std::string kCustomer = "niccolo.bianchi@posta.example";

// Binary mode keeps every byte as it is on disk, which the comparison with the decoded attachments
// needs. A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The expected texts are compared with line ends of a bare LF, so carriage returns from the
// program's own text builder are dropped before the comparison.
std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

// Takes the port and the certificate authority from the running server, so it can be called only
// once Exim is up. The three mailboxes differ from each other, which lets the To header show that
// a mail took the right route.
app::StudioSettings StudioOn(const Exim& server) {
  app::StudioSettings s;
  // The client checks the certificate against this name, so it has to be one that the server's
  // certificate carries.
  s.SmtpHost = "localhost";
  s.SmtpPort = std::to_string(server.Port());
  s.CaBundle = server.CaFile();
  s.MainUser = kMain.User;
  s.MainPassword = kMain.Password;
  s.NoReplyUser = kNoReply.User;
  s.NoReplyPassword = kNoReply.Password;
  s.CodeRequestMailbox = "codici@fotocittaalta.example";
  s.OrdersMailbox = "ordini@fotocittaalta.example";
  s.PaymentsMailbox = "pagamenti@fotocittaalta.example";
  s.StudioName = "Studio Fotografico Città Alta di Niccolò Ferri";
  s.StudioContact = "info@fotocittaalta.example";
  s.BankDetails = "Studio Fotografico Città Alta - IBAN IT60 X054 2811 1010 0000 0123 456";
  return s;
}

// A photographed bank receipt, as a customer attaches it.
fs::path ReceiptPicture(const fs::path& file, const std::string& orderNumber) {
  QImage image(900, 1200, QImage::Format_RGB32);
  image.fill(QColor(246, 244, 238));
  QPainter painter(&image);
  painter.setPen(QColor(40, 40, 60));
  painter.setFont(QFont("Liberation Sans", 22));
  // Six lines are drawn 90 pixels apart, with baselines from 120 to 570, so the text stays inside
  // the picture's height of 1200.
  int y = 120;
  for (const QString& line :
       {QStringLiteral("Banca Popolare dell'Emilia"), QStringLiteral("Ricevuta di bonifico SEPA"),
        QStringLiteral("Ordinante: Niccolò Bianchi"), QStringLiteral("Beneficiario: Studio Fotografico Città Alta"),
        QStringLiteral("Importo: 3,30 €"),
        QStringLiteral("Causale: NUMERO DI ORDINE %1").arg(QString::fromStdString(orderNumber))}) {
    painter.drawText(80, y, line);
    y += 90;
  }
  // The painter is ended before the image is saved, so that all drawing is finished when the JPEG
  // is written.
  painter.end();
  image.save(QString::fromStdString(file.string()), "JPEG", 85);
  return file;
}

// One mail the program sent: where it went, what it must hold.
struct MailKind {
  MailKind(std::string name, std::string to, std::string subject)
      : Name(std::move(name)), To(std::move(to)), Subject(std::move(subject)) {}
  // The setters return the object itself so that expectations can be chained inside push_back. The
  // chain yields an lvalue, so push_back copies it while the temporary is still alive; do not keep
  // the returned reference beyond that statement.
  MailKind& Holding(std::string needle) {
    Needle = std::move(needle);
    return *this;
  }
  // Leaves Needle empty. An empty needle is found in any text, so such a mail is picked by
  // recipient and subject alone and its text is then compared in full.
  MailKind& Reading(std::string wholeText) {
    WholeText = std::move(wholeText);
    return *this;
  }
  // An HTML part is expected second, directly after the plain text, and moves the attachments one
  // place further back.
  MailKind& WithHtml() {
    Html = true;
    return *this;
  }
  // The order counts, because attachments are compared by position. The files are read only at the
  // end of the test, so they must stay in place and unchanged until then.
  MailKind& Attaching(std::vector<fs::path> files) {
    Attachments = std::move(files);
    return *this;
  }

  std::string Name, To, Subject;
  std::string Needle;                   // in its first text part; tells two of one kind apart
  std::optional<std::string> WholeText; // the whole first text part, when known
  bool Html = false;
  std::vector<fs::path> Attachments;
};

// Runs the order steps of the base fixture against a mail server of its own. SetUp starts the
// server and points the program's settings at it; the helpers below then drive the program as a
// customer would.
class MailDeliveryTest : public FullOrderFixture {
protected:
  void SetUp() override {
    // The base comes first because the temporary folder and the context used below belong to it.
    FullOrderFixture::SetUp();
    // Both accounts are registered, since the settings give the program a main sender and a
    // no-reply sender.
    Server = std::make_unique<Exim>(dir / "exim", Exim::Options{{kMain, kNoReply}});
    ctx.Settings = StudioOn(*Server);
    ctx.OrdersFolder = dir / "ordini";
    // The price of 1.10 matters: three copies make 3.30, the amount that the receipt mail is
    // searched for.
    WritePriceList(ctx.PriceListPath(0), {{"P11", "Stampa 11x15 lucida", 1.10}});
    // The program's real PDF writer is plugged in, so the attached PDFs are genuine ones.
    services.WritePdf = ui::WriteOrderPdf;
    // Reports success without opening anything, so that confirming an order starts no browser
    // during the test.
    services.OpenUrl = [](const std::string&) { return true; };
  }
  void TearDown() override { Server.reset(); }

  // The values mix accents, apostrophes, an ordinal sign, a long dash and curly quotes. The mail
  // text is compared in full, so a character lost or replaced on the way shows up.
  static files::UserReference Requester() {
    files::UserReference user;
    user.FirstName = "Niccolò";
    user.LastName = "D'Agostino";
    user.Phone = "0521 234567";
    user.Mobile = "347 1234567";
    user.Email = "niccolo.dagostino@posta.example";
    user.ServiceReference = "Classe 3ª B – Scuola Primaria “Gianni Rodari”";
    user.IdentityName = "Istituto Comprensivo di Sant'Ilario d'Enza";
    return user;
  }

  // The initialiser is positional: its order must follow the fields of CodeRequestValues, or
  // values would land under the wrong label. The code comes last and is empty for the first
  // request, when no identity is active yet.
  static net::CodeRequestValues RequestValues(const files::UserReference& user, const std::string& code) {
    return {user.FirstName, user.LastName,         user.Phone,        user.Mobile,
            user.Email,     user.ServiceReference, user.IdentityName, code};
  }

  // One print of one favourite, confirmed; the order's number.
  std::string ConfirmPrintOrder(int mode, int photo, orders::SchoolReceipt school = {}) {
    AddFavourites(1, photo);
    orders::OrderEditor& order = Open();
    // Prompt replies are queued before the step that asks for them: the product choice before the
    // favourite is added, and the yes before the order is confirmed.
    prompts.Selections.push_back({"P11"});
    SelectFavourite(photo);
    EXPECT_TRUE(order.Prints().AddCurrentFavourite(orders::PrintKind::Prints));
    // Three copies at 1.10 give the 3,30 € that the receipt must state.
    EXPECT_TRUE(order.Prints().SetCopies(orders::PrintKind::Prints, 3));
    EXPECT_TRUE(order.Prints().Save(orders::PrintKind::Prints));
    order.Summary().ChooseMode(db::OrderMode::FromStored(mode));
    prompts.Answers.push_back(true);
    EXPECT_EQ(orders::ConfirmOrder(order, school, services), orders::ConfirmResult::Confirmed)
        << ::testing::PrintToString(prompts.Messages);
    // The number is read from the editor's open session and returned as a copy, so callers may
    // close the editor afterwards.
    return editor->Session().Ordini().Get("NUMORDINE").AsString();
  }

  // Held by pointer because the server can start only in SetUp, once the temporary folder exists.
  std::unique_ptr<Exim> Server;
  orders::ConfirmServices services;
};

// Sends every mail first and notes beside each one what should arrive. Only then does it wait for
// the deliveries, score them all in one run and match each expectation to a mail. Matching goes by
// content, so the order of arrival does not matter.
TEST_F(MailDeliveryTest, EveryKindArrivesWholeAndIsNotTakenForSpam) {
  // Both tools are checked before anything is sent, so a missing one is reported as such and not
  // as a lost mail.
  ASSERT_TRUE(Server->Running()) << Server->Problem();
  ASSERT_TRUE(SpamAssassin::Installed()) << "SpamAssassin is missing: scripts/setup installs it";
  const app::StudioSettings& studio = ctx.Settings;
  const std::string today = files::FormatDateDMY(files::Now());
  std::vector<MailKind> kinds;

  // The code requests of the first start and of the service window.
  const files::UserReference requester = Requester();
  ASSERT_TRUE(customer::SendFirstCodeRequest(ctx, requester));
  kinds.push_back(MailKind("richiesta del codice di attivazione", studio.CodeRequestMailbox,
                           customer::CodeRequestSubject(customer::CodeRequestKind::Identity))
                      .Reading(WithoutCr(net::BuildCodeRequestText(RequestValues(requester, ""))) + "\n"));
  ASSERT_TRUE(customer::SendCodeRequest(ctx, customer::CodeRequestKind::Service, requester));
  kinds.push_back(
      MailKind("richiesta del codice di servizio", studio.CodeRequestMailbox,
               customer::CodeRequestSubject(customer::CodeRequestKind::Service))
          .Reading(WithoutCr(net::BuildCodeRequestText(RequestValues(requester, ctx.ActiveIdentityCode))) + "\n"));

  // An order paid by bank transfer: the studio's notification with the order file and
  // the PDF, the customer's receipt page; then the payment confirmation with a picture
  // of the transfer.
  AddCustomer();
  // A customer's own mailbox: the fixture's is at the program's name, which starts the
  // school copy's subject, and a filter takes that for a brand spoofed at its owner.
  Run("UPDATE ANAGRAFICA SET EMAIL = '" + kCustomer + "';");
  // Mode 1 is the bank transfer order. The next order uses photo 2, so each order gets a favourite
  // of its own.
  const std::string paid = ConfirmPrintOrder(1, 1);
  // The helper uses EXPECT, which does not stop the test. This check ends it here, before
  // expectations are built on an order that was never confirmed.
  ASSERT_FALSE(HasFailure());
  // One confirmation sends two mails: this one to the studio and the receipt to the customer. The
  // order number in the text separates it from the school order's notification, which has the same
  // recipient and subject.
  kinds.push_back(MailKind("notifica d'ordine", studio.OrdersMailbox, "Ordine QUORVI")
                      .Holding("CONTENT=\"" + paid + "\"")
                      .Attaching({orders::OrderFilePath(ctx, paid), orders::OrderPdfPath(ctx, paid)}));
  kinds.push_back(MailKind("ricevuta d'ordine", kCustomer, "ORDINE n. " + paid + "  del " + today)
                      .Holding("RICEZIONE ORDINE n. " + paid + " di 3,30 €")
                      .WithHtml());
  // The editor is closed before the payment confirmation opens on the same module.
  editor.reset();
  {
    orders::PaymentConfirmation payment(*module, ctx);
    payment.Open();
    // The space and the accented letter are deliberate: the attachment's file name must come back
    // exactly as it is on disk.
    const fs::path picture = ReceiptPicture(dir / "ricevuta bonifico Niccolò.jpg", paid);
    ASSERT_EQ(payment.Send(picture), orders::PaymentSendResult::Sent) << payment.FailureAdvice();
    kinds.push_back(MailKind("conferma di pagamento", studio.PaymentsMailbox, "Conferma Pagamento")
                        .Holding("CONTENT=\"" + paid + "\"")
                        .Attaching({picture}));
  }

  // The paper orders collected at a school, by number.
  orders::TOrderNumberMailing mailing(*module, ctx);
  // The last number is typed in lower case and must arrive in capitals. The mail's text is one
  // number per line, each ended by a line feed.
  ASSERT_TRUE(mailing.Send({"QV25000101", "QV25000102", "qv25000117"}).Sent);
  kinds.push_back(MailKind("lista ordini", studio.OrdersMailbox, orders::kOrderListSubject)
                      .Reading("QV25000101\nQV25000102\nQV25000117\n"));

  // A school order with its copy mailed to the customer.
  ctx.OrderMode = false;
  // With Print off and Mail on, the school's copy leaves by mail only, which adds a second mail to
  // the studio's notification.
  const std::string school = ConfirmPrintOrder(0, 2, {.Print = false, .Mail = true});
  ASSERT_FALSE(HasFailure());
  kinds.push_back(MailKind("notifica d'ordine della scuola", studio.OrdersMailbox, "Ordine QUORVI")
                      .Holding("CONTENT=\"" + school + "\"")
                      .Attaching({orders::OrderFilePath(ctx, school), orders::OrderPdfPath(ctx, school)}));
  // The customer's copy carries the PDF alone; the order file goes only to the studio.
  kinds.push_back(
      MailKind("copia dell'ordine per la scuola", kCustomer, "QUORVI ORDINE n. " + school + "  del " + today)
          .Holding("Come da lei richiesto, in allegato trova l'ordine in formato PDF.")
          .Attaching({orders::OrderPdfPath(ctx, school)}));

  // Waits until as many mails are stored as were expected, for at most 60 seconds. The server's
  // log is printed when the count differs.
  const std::vector<fs::path> files = Server->WaitForDeliveries(kinds.size(), std::chrono::seconds(60));
  ASSERT_EQ(files.size(), kinds.size()) << Server->Logs();
  std::vector<json> mails;
  for (const fs::path& file : files)
    mails.push_back(ParseMail(file));

  // A bare message without date or id: the rules are loaded and they count.
  const fs::path control = dir / "control.eml";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before SpamAssassin reads it.
  std::ofstream(control, std::ios::binary) << "From: x@y.example\nTo: z@y.example\nSubject: prova\n\nciao\n";
  std::vector<fs::path> checked = files;
  // The control goes last, so verdicts[i] still belongs to files[i] and the control's own verdict
  // is simply the last one.
  checked.push_back(control);
  SpamAssassin spamAssassin(dir / "spamassassin");
  const std::vector<SpamVerdict> verdicts = spamAssassin.Check(checked);
  ASSERT_EQ(verdicts.size(), checked.size()) << spamAssassin.Errors();
  EXPECT_GT(verdicts.back().Score, 2.0) << verdicts.back().Report;

  // A delivered mail can satisfy one expectation only. Without this, two similar kinds could both
  // be met by the same file.
  std::vector<bool> claimed(files.size(), false);
  for (const MailKind& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    // An index one past the end stands for "not found"; the assertion after the search relies on
    // it.
    size_t found = files.size();
    for (size_t i = 0; i < mails.size(); ++i) {
      const json& headers = mails[i]["headers"];
      const json& parts = mails[i]["parts"];
      // Headers are held as lists, so comparing with a list of one also rejects a mail that
      // carries To or Subject twice. A missing header gives an empty list and does not match.
      if (!claimed[i] && headers.value("to", json::array()).dump() == json::array({kind.To}).dump() &&
          headers.value("subject", json::array()).dump() == json::array({kind.Subject}).dump() && !parts.empty() &&
          parts[0].value("text", "").find(kind.Needle) != std::string::npos)
        found = i;
    }
    ASSERT_LT(found, files.size()) << "not delivered";
    claimed[found] = true;
    const json& mail = mails[found];

    EXPECT_EQ(mail["defects"], json::array()) << files[found];
    const json& parts = mail["parts"];
    // One text part, perhaps an HTML part, then the attachments: a studio notification has 1 + 0 +
    // 2 = 3 parts and the customer's receipt 1 + 1 + 0 = 2. A surplus part fails as well as a
    // missing one.
    ASSERT_EQ(parts.size(), 1 + (kind.Html ? 1 : 0) + kind.Attachments.size()) << mail["structure"];
    EXPECT_EQ(parts[0]["type"], "text/plain");
    if (kind.WholeText) {
      EXPECT_EQ(parts[0]["text"], *kind.WholeText);
    }
    if (kind.Html) {
      EXPECT_EQ(parts[1]["type"], "text/html");
    }
    for (size_t a = 0; a < kind.Attachments.size(); ++a) {
      // Attachments start at index 1, or at 2 when an HTML part precedes them.
      const json& part = parts[1 + (kind.Html ? 1 : 0) + a];
      EXPECT_EQ(part["filename"], kind.Attachments[a].filename().string());
      EXPECT_EQ(part["disposition"], "attachment");
      EXPECT_EQ(PartBytes(part), ReadAll(kind.Attachments[a])) << part["filename"];
    }

    const SpamVerdict& verdict = verdicts[found];
    EXPECT_LE(verdict.Score, kMostSpamPoints) << verdict.Report;
  }
}

// The client and the same server, one of them set up wrong: nothing is handed over, and
// the failure is told as what the customer can act on.
TEST(MailServerRefusals, NothingGoesAndEachIsToldApart) {
  // Declared before the servers, so it is destroyed after them and their folders outlast the
  // running processes.
  TempDir dir;
  constexpr int64_t kLimit = 256 * 1024;
  const Exim studio(dir / "studio", {.Accounts = {kMain}, .SizeLimit = kLimit});
  // This server's certificate names another host. The client still connects to localhost, so only
  // the name is wrong when its own authority file is used.
  const Exim elsewhere(dir / "altro", {.Accounts = {kMain}, .CertificateNames = {"smtp.altrostudio.example"}});
  ASSERT_TRUE(studio.Running()) << studio.Problem();
  ASSERT_TRUE(elsewhere.Running()) << elsewhere.Problem();
  const fs::path large = dir / "ricevuta grande.jpg";
  // The file alone fills the limit of 262144 bytes, so with headers and text added the mail is
  // bound to exceed it.
  std::ofstream(large, std::ios::binary) << std::string(kLimit, '\xd8');

  // Server is a reference, so the servers must outlive the table of cases.
  struct Case {
    const char* Name;
    const Exim& Server;
    std::string Password, CaFile;
    bool Large;
    net::SendOutcome Outcome;
    net::MailFailure Failure;
  };
  using enum net::SendOutcome;
  using enum net::MailFailure;
  // Each of the first four rows changes one thing against a working setup. The last row changes
  // nothing and must succeed, which shows that the refusals come from the change and not from the
  // setup.
  const Case cases[] = {
      {"password sbagliata", studio, "Citta-Alta-2025!", studio.CaFile(), false, NotSent, StudioSettings},
      {"certificato di un'autorità sconosciuta", studio, kMain.Password, elsewhere.CaFile(), false, NotSent, Insecure},
      {"certificato di un altro server", elsewhere, kMain.Password, elsewhere.CaFile(), false, NotSent, Insecure},
      {"messaggio oltre il limite del server", studio, kMain.Password, studio.CaFile(), true, NotSent, TooLarge},
      {"impostazioni giuste", studio, kMain.Password, studio.CaFile(), false, Accepted, None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    net::SmtpOptions options;
    options.CaBundle = c.CaFile;
    // A new client for each case, so no failure or log from one carries over into the next.
    net::TSmtpClient client(options);
    client.Host = "localhost";
    client.Port = std::to_string(c.Server.Port());
    client.User = kMain.User;
    client.Password = c.Password;
    client.TextBody = "Ricevuta del bonifico per l'ordine QV25000101.";
    if (c.Large) {
      ASSERT_TRUE(client.AddAttachment(large.string()));
    }
    const auto prepared = client.Prepare(kMain.User, "pagamenti@fotocittaalta.example", "", "", "Conferma Pagamento");
    ASSERT_TRUE(prepared);
    net::SendControl control;
    bool handedOver = false;
    // The callback writes to a local variable by reference, which works because Send returns
    // before the variable goes out of scope.
    control.HandedOver = [&handedOver] { handedOver = true; };
    EXPECT_EQ(client.Send(*prepared, &control), c.Outcome) << client.Log() << c.Server.Logs();
    // Names are compared rather than enum values, so a failing test prints readable words.
    EXPECT_STREQ(net::MailFailureName(client.Failure().Class), net::MailFailureName(c.Failure)) << client.Log();
    EXPECT_EQ(handedOver, c.Outcome == Accepted);
  }
  // Five attempts leave exactly one stored mail, from the correct row, and the server with the
  // wrong name has received none.
  EXPECT_EQ(studio.WaitForDeliveries(1, std::chrono::seconds(30)).size(), 1u) << studio.Logs();
  EXPECT_TRUE(elsewhere.Delivered().empty());
}

} // namespace
} // namespace quorvi::test
