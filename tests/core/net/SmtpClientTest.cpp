/*
 * Sends mails through TSmtpClient to the local test servers and checks what really arrived. The
 * fixture loads the studio's settings from the servers' ini; a test makes a client from them, puts
 * a fresh token into the mail, sends it and finds it again by that token, as headers, parts and
 * envelope in one JSON value. Failures are provoked by switches on the servers or by spoiling the
 * client's settings, and are read from its log and failure class. Client() must run before Sender
 * is used, because it fills it in.
 */
#include "core/net/SmtpClient.h"
#include "core/app/DiagnosticLog.h"
#include "core/app/StudioSettings.h"
#include "core/net/MailTemplates.h"

#include "support/ParsedMail.h"
#include "support/StudioServers.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>

using namespace quorvi;
using nlohmann::json;
using quorvi::net::MailAccount;
using quorvi::net::TSmtpClient;
using quorvi::test::FailureSwitches;
using quorvi::test::StudioServers;
using quorvi::test::TempDir;
namespace fs = std::filesystem;
using quorvi::test::ParseMail;

namespace {

// An encoder of the test's own, so the client's base64 is not checked against itself. Three bytes
// become 24 bits and then four characters of six bits. The single byte "M", 0x4D, gives the
// indices 19 and 16 and so "TQ==".
std::string Base64Of(const std::string& bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // The cast keeps a byte such as 0x89 positive. Where char is signed it would otherwise be
    // extended with ones and spoil the upper bits.
    uint32_t n = static_cast<uint8_t>(bytes[i]) << 16;
    if (i + 1 < bytes.size())
      n |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size())
      n |= static_cast<uint8_t>(bytes[i + 2]);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    // A last group of two bytes gets one "=", a group of one byte gets two.
    out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? alphabet[n & 63] : '=';
  }
  return out;
}

// Marks one mail among those of all tests, since the servers are shared. A letter and at most
// twenty digits need no encoding in a header and stay searchable as they are.
std::string Token() {
  std::random_device rd;
  return "T" + std::to_string(rd()) + std::to_string(rd());
}

class SmtpClientTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto& servers = StudioServers::Get();
    Settings = app::LoadStudioSettings(servers.ClientIni().parent_path(), {});
    // Besides being needed for the login, an empty password would be found at the start of any log
    // and make ExpectCleanLog fail.
    ASSERT_FALSE(Settings.MainPassword.empty());
  }

  // A client on the main account, the servers' CA trusted.
  std::unique_ptr<TSmtpClient> Client() {
    // Read from Settings at every call, so a test can change a setting first and then make a
    // client that has it.
    net::SmtpOptions options = net::SmtpOptionsFrom(Settings);
    options.ConnectTimeoutSeconds = 5;
    options.StallTimeoutSeconds = 10;
    auto client = std::make_unique<TSmtpClient>(options);
    // Puts the main account on the client and keeps the address to send from. Every call of
    // Client() sets Sender again.
    Sender = net::UseAccount(*client, Settings, MailAccount::Main);
    client->ResetMessage();
    return client;
  }

  // Waits for the mail with this token and returns it parsed. More than one is a failure too, so a
  // mail sent twice is noticed.
  json SentMail(const std::string& token) {
    const auto mails = StudioServers::Get().WaitForMails(token);
    EXPECT_EQ(mails.size(), 1u) << token;
    // The check above does not end the function, so the access to the first mail needs this guard.
    if (mails.empty())
      return {};
    json parsed = ParseMail(mails[0].File);
    // The envelope is added because blind copies and the MAIL options are not in the message
    // itself.
    parsed["envelope"] = mails[0].Envelope;
    EXPECT_EQ(parsed["defects"], json::array()) << "a strict reader finds fault";
    // 78 characters is the line length RFC 5322 recommends, so every mail fetched here also tests
    // the folding.
    EXPECT_LE(parsed["longest_line"].get<int>(), 78);
    return parsed;
  }

  // The login sends the credentials in base64, where a search for the password would miss them. So
  // the log must not contain the AUTH command or the 334 challenges either.
  void ExpectCleanLog(const TSmtpClient& client) {
    EXPECT_EQ(client.Log().find(Settings.MainPassword), std::string::npos);
    EXPECT_EQ(client.Log().find("AUTH"), std::string::npos) << client.Log();
    EXPECT_EQ(client.Log().find("334"), std::string::npos) << client.Log();
  }

  // Loaded anew for each test, which may therefore change its copy freely.
  app::StudioSettings Settings;
  std::string Sender;
};

TEST_F(SmtpClientTest, TextMailWithRecipientListsAndHeaders) {
  auto client = Client();
  const std::string token = Token();
  // The two names are chosen for the charset: one fits Windows-1252, the other holds a letter that
  // does not.
  client->TextBody =
      net::BuildPaymentText({"QVSCUOLA001", token, "15/12/2026", "37,5", "", "Niccolò", "Ωmega", "0", ""});
  // The comma inside the quoted name must not split the list: this is two recipients, not three.
  const std::string to = "\"Rossi, Mario\" <" + Settings.OrdersMailbox + ">, " + Settings.PaymentsMailbox;
  ASSERT_TRUE(client->SendMail(Sender, to, "", "nascosto@quorvi.example", "Conferma Pagamento " + token))
      << client->Log();

  const json mail = SentMail(token);
  // The containers for related and alternative parts are there even around a single text.
  EXPECT_EQ(mail["structure"], "multipart/mixed(multipart/related(multipart/alternative(text/plain)))");
  const json& headers = mail["headers"];
  EXPECT_EQ(headers["from"][0], Sender);
  EXPECT_EQ(headers["to"][0], "\"Rossi, Mario\" <" + Settings.OrdersMailbox + ">, " + Settings.PaymentsMailbox);
  EXPECT_FALSE(headers.contains("cc"));
  // The blind copy appears in the envelope below and must not appear in the message.
  EXPECT_FALSE(headers.contains("bcc"));
  EXPECT_EQ(headers["subject"][0], "Conferma Pagamento " + token);
  EXPECT_TRUE(headers.contains("date"));
  EXPECT_EQ(headers["x-mailer"][0], "Quorvi-Mail test_net_servers");
  const json& text = mail["parts"][0];
  EXPECT_EQ(text["charset"], "windows-1252");
  // Niccolò fits Windows-1252; Ω does not and shows as "?".
  std::string expected =
      net::BuildPaymentText({"QVSCUOLA001", token, "15/12/2026", "37,5", "", "Niccolò", "?mega", "0", ""});
  // The parser hands text over with plain line feeds, so the expected text is brought to the same
  // form. The search goes on from the place just replaced, which no longer matches.
  for (size_t at = expected.find("\r\n"); at != std::string::npos; at = expected.find("\r\n", at))
    expected.replace(at, 2, "\n");
  EXPECT_EQ(text["text"], expected + "\n");
  EXPECT_EQ(mail["envelope"]["mail_from"], Sender);
  // Recipients are given to the server in the order To, then Bcc, and without the display name.
  EXPECT_EQ(mail["envelope"]["rcpt_tos"],
            json({Settings.OrdersMailbox, Settings.PaymentsMailbox, "nascosto@quorvi.example"}));

  const std::string log = client->Log();
  // rfind with position 0 can match just at the start, so this asks whether the log begins with
  // the accepted login.
  EXPECT_EQ(log.rfind("Login: 235", 0), 0u) << log;
  for (const std::string& line :
       {"Mail from " + Sender + ": 250", "Mail to " + Settings.OrdersMailbox + ": 250",
        std::string("Mail to nascosto@quorvi.example: 250"), std::string("Send: 250"), std::string("Logout: 221")})
    EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
  EXPECT_EQ(log.substr(log.size() - 2), "\r\n");
  ExpectCleanLog(*client);
}

TEST_F(SmtpClientTest, HtmlInlinePartsAndAttachments) {
  TempDir dir;
  // Control bytes and bytes above 0x7F would not survive being sent as text, and the length makes
  // the base64 run over many lines.
  const std::string pdf = "%PDF-1.4\n" + std::string(3000, '\x01') + "\xff\xfe fine";
  const std::string png = "\x89PNG\r\n\x1a\n" + std::string(500, '\x7f');
  // A data folder may hold "=" in its path; the files are still plain attachments.
  const std::filesystem::path orders = dir / "ordini=2026";
  std::filesystem::create_directory(orders);
  std::ofstream(orders / "26349XYZW1.PDF", std::ios::binary) << pdf;
  std::ofstream(orders / "26349XYZW1.epo", std::ios::binary) << "order file";
  std::ofstream(dir / "logo.png", std::ios::binary) << png;

  auto client = Client();
  const std::string token = Token();
  const std::string values[5] = {token, "1.234,50", token, "", ""};
  // The image refers to the content ID "logo", which the first attachment below takes.
  client->HtmlBody = net::BuildOrderReceiptPage(Settings, values) + "<img src=\"cid:logo\">";
  // The part before "=" is the content ID and makes the file an inline image. The two order files
  // have an "=" further on, in the folder's name, and must not be read that way.
  EXPECT_TRUE(client->AddAttachment("logo=" + (dir / "logo.png").string()));
  EXPECT_TRUE(client->AddAttachment((orders / "26349XYZW1.epo").string()));
  EXPECT_TRUE(client->AddAttachment((orders / "26349XYZW1.PDF").string()));
  // A file that does not exist is refused at once and, as the next check shows, not added to the
  // list.
  EXPECT_FALSE(client->AddAttachment((orders / "missing.pdf").string()));
  EXPECT_EQ(client->Attachments.size(), 3u);
  ASSERT_TRUE(client->SendMail(Sender, Settings.OrdersMailbox, "copia@quorvi.example", "",
                               "ORDINE n. " + token + "  del 15/12/2026"))
      << client->Log();

  const json mail = SentMail(token);
  // The inline image sits with the page that shows it, the two other files outside. TextBody was
  // left empty, so the text/plain part was made from the page. The ending .PDF gets its type in
  // spite of the capitals.
  EXPECT_EQ(mail["structure"],
            "multipart/mixed(multipart/related(multipart/alternative(text/plain,text/html),image/png),"
            "application/octet-stream,application/pdf)");
  EXPECT_EQ(mail["headers"]["cc"][0], "copia@quorvi.example");
  // A flat list in the order of the structure: text, page, image, then the two files as they were
  // added.
  const json& parts = mail["parts"];
  // The plain text says what the page says.
  const std::string text = parts[0]["text"];
  EXPECT_NE(text.find("RICEZIONE ORDINE n. " + token + " di 1.234,50 €\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n1. Bonifico Bancario: "), std::string::npos) << text;
  EXPECT_NE(text.find("\n3. Carta di Credito: "), std::string::npos) << text;
  // No tag may be left over from the page.
  EXPECT_EQ(text.find('<'), std::string::npos) << text;
  const std::string html = parts[1]["text"];
  // The page writes the euro sign as a numeric entity, while the text part above has the character
  // itself.
  EXPECT_NE(html.find("RICEZIONE ORDINE n. " + token + " di 1.234,50 &#8364;"), std::string::npos);
  EXPECT_NE(html.find("sarà messo in lavorazione"), std::string::npos);
  EXPECT_NE(html.find("charset=" + parts[1]["charset"].get<std::string>() + "\""), std::string::npos)
      << "the page declares the charset its part has";
  EXPECT_EQ(parts[2]["content_id"], "<logo>");
  EXPECT_EQ(parts[2]["disposition"], "inline");
  EXPECT_EQ(parts[2]["base64"], Base64Of(png));
  EXPECT_EQ(parts[3]["disposition"], "attachment");
  EXPECT_EQ(parts[3]["filename"], "26349XYZW1.epo");
  EXPECT_EQ(parts[4]["filename"], "26349XYZW1.PDF");
  // Compares the encoded bytes, so a change to the contents on the way would show.
  EXPECT_EQ(parts[4]["base64"], Base64Of(pdf));
}

TEST_F(SmtpClientTest, LongAccentedHeadersFoldAndFileNamesFollowRfc2231) {
  TempDir dir;
  // The dash and the accented letter are outside ASCII, and the comma and brackets have a meaning
  // in headers; the name has to come back unchanged.
  const std::string name = "Ricevuta di pagamento — Niccolò Bianchi, giugno 2026 (copia per lo studio fotografico).pdf";
  std::ofstream(dir / name, std::ios::binary) << "%PDF-1.4 ricevuta";
  auto client = Client();
  const std::string token = Token();
  client->TextBody = token;
  ASSERT_TRUE(client->AddAttachment((dir / name).string()));
  std::string subject = "Conferma Pagamento " + token;
  // The size counts UTF-8 bytes, and the added phrase has 22. With the longest token the subject
  // starts at 40 bytes and reaches 216 after eight rounds, far more than one header line holds.
  while (subject.size() < 211)
    subject += " perché è già così";
  ASSERT_TRUE(client->SendMail(Sender, Settings.PaymentsMailbox, "", "", subject)) << client->Log();
  const json mail = SentMail(token);
  // Decoding the folded header must give back the same text, with no accented letter damaged where
  // the header was split. SentMail has already checked the line lengths.
  EXPECT_EQ(mail["headers"]["subject"][0], subject);
  EXPECT_EQ(mail["parts"][1]["filename"], name);
}

TEST_F(SmtpClientTest, NoReplyMailsAreMarkedAutomaticAndAnswerToTheStudio) {
  // The main account is the counter-test: its mails must not carry the headers of an automatic
  // one.
  for (const bool noReply : {true, false}) {
    SCOPED_TRACE(noReply);
    auto client = Client();
    if (noReply)
      Sender = net::UseAccount(*client, Settings, MailAccount::NoReply);
    const std::string token = Token();
    client->TextBody = token;
    ASSERT_TRUE(client->SendMail(Sender, Settings.OrdersMailbox, "", "", "Ricevuta " + token)) << client->Log();
    const json headers = SentMail(token)["headers"];
    EXPECT_TRUE(headers.contains("message-id"));
    if (noReply) {
      EXPECT_EQ(headers["auto-submitted"][0], "auto-generated");
      // An answer to the no-reply address would reach nobody, so it is led to the studio's
      // contact.
      EXPECT_EQ(headers["reply-to"][0], Settings.StudioContact);
    } else {
      EXPECT_FALSE(headers.contains("auto-submitted"));
      EXPECT_FALSE(headers.contains("reply-to"));
    }
  }
}

// With neither body set the mail still goes out, with an empty text part. With both set, the given
// text is used and not one made from the page.
TEST_F(SmtpClientTest, EmptyAndDoubleBodies) {
  for (const bool both : {false, true}) {
    auto client = Client();
    const std::string token = Token();
    if (both) {
      client->TextBody = "testo " + token + "\nseconda riga";
      client->HtmlBody = "<p>html " + token + "</p>";
    }
    ASSERT_TRUE(client->SendMail(Sender, Settings.OrdersMailbox, "", "", "Lista Ordini " + token)) << client->Log();
    const json mail = SentMail(token);
    if (both) {
      EXPECT_EQ(mail["structure"], "multipart/mixed(multipart/related(multipart/alternative(text/plain,text/html)))");
      // The text arrives with a line end after its last line, which the empty body does not get.
      EXPECT_EQ(mail["parts"][0]["text"], "testo " + token + "\nseconda riga\n");
      EXPECT_EQ(mail["parts"][1]["text"], "<p>html " + token + "</p>\n");
    } else {
      EXPECT_EQ(mail["structure"], "multipart/mixed(multipart/related(multipart/alternative(text/plain)))");
      EXPECT_EQ(mail["parts"][0]["text"], "");
    }
  }
}

TEST_F(SmtpClientTest, HeaderValuesCannotAddHeadersOrRecipients) {
  auto client = Client();
  const std::string token = Token();
  client->TextBody = token;
  // The line break inside the address would start a header or command of its own if it were passed
  // on.
  const std::string to = Settings.OrdersMailbox + ", Intruso <x@quorvi.example\r\nBcc: y@quorvi.example>";
  ASSERT_TRUE(client->SendMail(Sender, to, "", "", "Ordine QUORVI " + token + "\r\nBcc: z@quorvi.example"))
      << client->Log();
  const json mail = SentMail(token);
  // The damaged recipient is dropped and the good one still gets the mail.
  EXPECT_EQ(mail["envelope"]["rcpt_tos"], json({Settings.OrdersMailbox}));
  EXPECT_FALSE(mail["headers"].contains("bcc"));
  // CR and LF become a space each, hence the two spaces. What was meant as a header stays part of
  // the subject.
  EXPECT_EQ(mail["headers"]["subject"][0], "Ordine QUORVI " + token + "  Bcc: z@quorvi.example");
  EXPECT_EQ(mail["headers"]["to"][0], Settings.OrdersMailbox);
  EXPECT_NE(client->Log().find("invalid address"), std::string::npos) << client->Log();

  // With the sender there is no other address to fall back on, so the whole mail is refused.
  EXPECT_FALSE(
      client->SendMail("studio@quorvi.example\r\nRCPT TO: y@quorvi.example", Settings.OrdersMailbox, "", "", "x"));
}

TEST_F(SmtpClientTest, RefusedRecipientDoesNotStopTheMail) {
  // Makes the server refuse this one address and accept the rest.
  FailureSwitches refuse(nlohmann::json{{"smtp_refuse_recipients", {"rifiutato@quorvi.example"}}});
  auto client = Client();
  const std::string token = Token();
  client->TextBody = token;
  // The refused address comes first, so the client has to go on after the error. One accepted
  // recipient is enough for success.
  ASSERT_TRUE(client->SendMail(Sender, "rifiutato@quorvi.example, " + Settings.OrdersMailbox, "", "", token))
      << client->Log();
  EXPECT_NE(client->Log().find("Mail to rifiutato@quorvi.example: 550"), std::string::npos) << client->Log();
  EXPECT_EQ(SentMail(token)["envelope"]["rcpt_tos"], json({Settings.OrdersMailbox}));
}

TEST_F(SmtpClientTest, RefusedDataWrongPasswordAndUntrustedCertificateFail) {
  // All the cases below share this token, so a single look at the end shows whether any of their
  // mails got through.
  const std::string token = Token();
  {
    // Lives in a block of its own, so it is gone before the next case, which needs the server in
    // its usual state.
    FailureSwitches refuse(nlohmann::json{{"smtp_refuse_data", true}});
    auto client = Client();
    client->TextBody = token;
    EXPECT_FALSE(client->SendMail(Sender, Settings.OrdersMailbox, "", "", token));
    // The recipients were accepted and the refusal comes with the message itself, so it stands in
    // the line of the sending step.
    EXPECT_NE(client->Log().find("Send: 554"), std::string::npos) << client->Log();
    EXPECT_EQ(client->Failure().Class, net::MailFailure::Refused);
  }
  {
    auto client = Client();
    // The login must fail as a matter of the studio's settings, a class of its own beside a
    // refused mail.
    client->Password += "x";
    client->TextBody = token;
    EXPECT_FALSE(client->SendMail(Sender, Settings.OrdersMailbox, "", "", token));
    EXPECT_EQ(client->Log().rfind("Login: 535", 0), 0u) << client->Log();
    EXPECT_EQ(client->Log().find(client->Password), std::string::npos);
    ExpectCleanLog(*client);
    EXPECT_EQ(client->Failure().Class, net::MailFailure::StudioSettings);
  }
  {
    // The support log says what happened, without the account, its password or the address.
    TempDir logs;
    app::UseDiagnosticLog(logs / "diagnostica.log");
    auto client = Client();
    client->Password += "x";
    client->TextBody = token;
    EXPECT_FALSE(client->SendMail(Sender, "cliente.privato@example.org", "", "", token));
    // Ends the logging to this file before it is read and before its folder is removed.
    app::UseDiagnosticLog({});
    std::ifstream in(logs / "diagnostica.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find(" smtp 127.0.0.1:"), std::string::npos) << log;
    EXPECT_NE(log.find(" not-sent class=studio-settings "), std::string::npos) << log;
    EXPECT_NE(log.find("auth=535"), std::string::npos) << log;
    // The account, the recipient and the token from the subject may not be found. The spoiled
    // password is searched for because it is the one that was used.
    for (const std::string& secret : {client->Password, Settings.MainUser, std::string("cliente.privato"), token})
      EXPECT_EQ(log.find(secret), std::string::npos) << secret;
  }
  {
    // Changes the settings for the rest of the test. The case that follows does not get as far as
    // a certificate, so it is not affected.
    Settings.CaBundle.clear(); // the system's store does not know the servers' CA
    auto client = Client();
    client->TextBody = token;
    EXPECT_FALSE(client->SendMail(Sender, Settings.OrdersMailbox, "", "", token));
    EXPECT_EQ(client->Log().rfind("Login: ", 0), 0u) << client->Log();
    // The session must end before the sender is named, so nothing about the mail is told to a
    // server that could not be verified.
    EXPECT_EQ(client->Log().find("Mail from"), std::string::npos) << client->Log();
    EXPECT_EQ(client->Failure().Class, net::MailFailure::Insecure);
  }
  {
    auto client = Client();
    client->Port = "1"; // nobody listens
    client->TextBody = token;
    EXPECT_FALSE(client->SendMail(Sender, Settings.OrdersMailbox, "", "", token));
    EXPECT_EQ(client->Failure().Class, net::MailFailure::Unreachable);
  }
  // Waits half a second, since a mail that was accepted after all might arrive late.
  EXPECT_TRUE(StudioServers::Get().WaitForMails(token, std::chrono::milliseconds(500)).empty());
}

// First shows that the size is announced with MAIL FROM, then that a server with a limit can
// refuse at that point, before the attachment is sent.
TEST_F(SmtpClientTest, TheSizeIsAnnouncedAndAMailOverTheServersLimitIsRefusedBeforeItsData) {
  TempDir files;
  const fs::path photo = files / "ricevuta.jpg";
  std::ofstream(photo, std::ios::binary) << std::string(150000, 'R'); // 200 KB once in base64
  const std::string token = Token();
  {
    auto client = Client();
    client->TextBody = token;
    ASSERT_TRUE(client->SendMail(Sender, Settings.PaymentsMailbox, "", "", token)) << client->Log();
    const json options = SentMail(token)["envelope"]["mail_options"];
    // Exactly one option may be sent, and it must be the size.
    ASSERT_EQ(options.size(), 1u) << options;
    EXPECT_EQ(options[0].get<std::string>().rfind("SIZE=", 0), 0u) << options;
    EXPECT_EQ(client->Failure().Class, net::MailFailure::None);
  }
  const std::string large = Token();
  // Set after the small mail has gone through, and about half of what the large one will take.
  FailureSwitches limit(nlohmann::json{{"smtp_size_limit", 100000}});
  auto client = Client();
  client->TextBody = large;
  ASSERT_TRUE(client->AddAttachment(photo.string()));
  EXPECT_FALSE(client->SendMail(Sender, Settings.PaymentsMailbox, "", "", large));
  // The 552 answers the sender command, which carries the announced size.
  EXPECT_NE(client->Log().find("Mail from " + Sender + ": 552"), std::string::npos) << client->Log();
  EXPECT_EQ(client->Failure().Class, net::MailFailure::TooLarge);
  EXPECT_EQ(client->Failure().LimitBytes, 100000);
  // 150000 bytes make 200000 characters in base64. Line breaks, headers and the text come on top,
  // so the announced size must be larger.
  EXPECT_GT(client->Failure().MessageBytes, 200000);
  const std::string advice = net::MailFailureAdvice(client->Failure());
  // The server's limit of 100000 bytes has to reach the user as a rounded number with a decimal
  // comma.
  EXPECT_NE(advice.find("al massimo 0,1 MB"), std::string::npos) << advice;
  EXPECT_NE(advice.find("un'immagine più piccola"), std::string::npos) << advice;
  EXPECT_TRUE(StudioServers::Get().WaitForMails(large, std::chrono::milliseconds(500)).empty());
}

} // namespace
