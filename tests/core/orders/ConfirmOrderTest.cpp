// Confirming real orders against the local studio's mail server.
#include "core/orders/ConfirmOrder.h"
#include "core/app/StudioSettings.h"
#include "core/files/OrderNumber.h"
#include "core/orders/OrderFileReader.h"
#include "core/orders/OrderSummary.h"
#include "core/orders/OrderTexts.h"

#include "ConfirmOrderFixture.h"
#include "support/QrReader.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <memory>

namespace quorvi::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using orders::ConfirmResult;
namespace texts = orders::texts;

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ConfirmOrderTest : public ConfirmOrderFixture {};

// Follows one order from the database into its two mails. The notice to the studio carries the
// order file and the PDF, the receipt goes to the customer, and an order in mode 1 opens no
// payment page.
TEST_F(ConfirmOrderTest, PaymentModeMailsBothFilesClosesAndSendsTheReceipt) {
  SmallOrder(1);
  // Three copies at 1.10 are stored as 3.3000000000000003. Checking this first gives meaning to
  // the amounts below, where the notice must read 3,3 and the receipt 3,30.
  ASSERT_NE(Money("TOTALESPESE"), 3.3) << "the database's sum carries a tail";
  ASSERT_EQ(Confirm(), ConfirmResult::Confirmed);
  EXPECT_EQ(prompts.Questions, std::vector<std::string>{texts::kConfirmQuestion});
  EXPECT_EQ(prompts.Messages, std::vector<std::string>{"Ordine confermato!\nÈ stata inviata una mail di conferma al "
                                                       "suo indirizzo di posta elettronica!"});
  EXPECT_TRUE(Closed());
  // Confirming takes these four marks off the favourites; after a failed confirmation they stay.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PREFERITE WHERE STAMPAIN OR FOTOLIBROIN OR LISTAIN OR SPECIALEIN").AsInteger(),
            0);
  EXPECT_TRUE(Opened.empty());
  const std::string number = Number();
  const std::string today = files::FormatDateDMY(files::Now());

  // Mails searches by order number and keeps the mails whose subject starts with this text, upper
  // and lower case apart. Ordine QUORVI therefore picks the studio's notice and ORDINE n. the
  // customer's receipt.
  const auto notices = Mails("Ordine QUORVI");
  ASSERT_EQ(notices.size(), 1u);
  const json& mail = notices[0];
  EXPECT_EQ(mail["envelope"]["rcpt_tos"], json({ctx.Settings.OrdersMailbox}));
  EXPECT_EQ(mail["envelope"]["mail_from"], ctx.Settings.NoReplyUser);
  const json& parts = mail["parts"];
  ASSERT_EQ(parts.size(), 3u) << mail.dump(1);
  EXPECT_EQ(parts[0]["type"], "text/plain");
  // These lines are compared as the start of the text, so their order and blanks matter but
  // further lines may follow.
  const std::string expected = Meta("qvIdentita", "SCUOLA00001") + "\n" + Meta("qvOrdine", number) + "\n" +
                               Meta("qvData", today) + "\n" + Meta("qvServizio", "00042") + "\n" +
                               Meta("qvCustomer", "Niccolò Bianchi") + "\n" + Meta("qvPhone", "0521 1") + "\n" +
                               Meta("qvCellPhone", "333 2") + "\n" + Meta("qvEMail", "cliente@quorvi.example") + "\n" +
                               Meta("qvCanPay", "1") + "\n" + Meta("qvImporto", "3,3");
  EXPECT_EQ(parts[0]["text"].get<std::string>().substr(0, expected.size()), expected);
  EXPECT_EQ(parts[1]["filename"], number + ".epo");
  EXPECT_EQ(parts[2]["filename"], number + ".PDF");
  EXPECT_EQ(parts[1]["disposition"], "attachment");
  const std::string epo = PartBytes(parts[1]);
  EXPECT_EQ(epo, ReadAll(ctx.OrdersFolder / (number + ".epo")));
  EXPECT_EQ(PartBytes(parts[2]), ReadAll(ctx.OrdersFolder / (number + ".PDF")));
  const orders::OrderFileContents sent = orders::ReadOrderFile(ctx.OrdersFolder / (number + ".epo"));
  EXPECT_EQ(sent.Find("ORDINE")->Rows[0].Get("CHIUSO").AsInteger(), 0) << "written before the closing";
  // Dates count in days, so 0.01 allows 14.4 minutes between the order date and now.
  EXPECT_NEAR(sent.Find("ORDINE")->Rows[0].Get("DATAORD").AsFloat(), files::Now(), 0.01);
  EXPECT_EQ(sent.Find("STAMPE")->Rows.size(), 1u);

  const auto receipts = Mails("ORDINE n. " + number + "  del " + today);
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_EQ(receipts[0]["envelope"]["rcpt_tos"], json({"cliente@quorvi.example"}));
  ASSERT_EQ(receipts[0]["parts"].size(), 2u);
  EXPECT_EQ(receipts[0]["parts"][0]["type"], "text/plain");
  EXPECT_NE(receipts[0]["parts"][0]["text"].get<std::string>().find("RICEZIONE ORDINE n. " + number + " di 3,30 €"),
            std::string::npos);
  EXPECT_EQ(receipts[0]["parts"][1]["type"], "text/html");
  EXPECT_NE(
      receipts[0]["parts"][1]["text"].get<std::string>().find("RICEZIONE ORDINE n. " + number + " di 3,30 &#8364;"),
      std::string::npos);
}

// The amounts add up to 9.90 + 50 + 12 + 20 + 26 + 9 = 126.90; the notice drops the last zero and
// the receipt keeps it.
TEST_F(ConfirmOrderTest, CardModeWithEveryKindOpensThePaymentPage) {
  AddCustomer();
  MakeFullOrder();
  editor->Summary().ChooseMode(db::OrderMode::ShipCard);
  ASSERT_EQ(Confirm(), ConfirmResult::Confirmed);
  EXPECT_EQ(prompts.Messages,
            std::vector<std::string>{"Ordine confermato!\nÈ stata inviata una mail di conferma al suo indirizzo di "
                                     "posta elettronica!\nSarà ora reindirizzato sulla pagina web per il pagamento "
                                     "su Server Sicuro di Banca Sella."});
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0].rfind(ctx.Settings.PaymentGateway, 0), 0u);

  const auto notices = Mails("Ordine QUORVI");
  ASSERT_EQ(notices.size(), 1u);
  const std::string text = notices[0]["parts"][0]["text"];
  // 9.90 prints, 50 book, 12 special, 20 video, 26 accessories, 9 shipping.
  for (const std::string& line : {Meta("qvServizio", "00042"), Meta("qvCanPay", "5"), Meta("qvImporto", "126,9")})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  const std::string number = Number();
  std::vector<std::string> sections;
  for (const auto& section : orders::ReadOrderFile(ctx.OrdersFolder / (number + ".epo")).Sections)
    sections.push_back(section.Name);
  // Names and order are both compared: ORDINE comes first, ANAGRAFICA last, and FOTOL_FL_001
  // directly after FOTOLIBRI.
  EXPECT_EQ(sections, (std::vector<std::string>{"ORDINE", "STAMPE", "FOTOLIBRI", "FOTOL_FL_001", "LISTAFOTO", "SPECIAL",
                                                "VIDEO", "ACCESSORI", "ANAGRAFICA"}));
  const auto receipts = Mails("ORDINE n. " + number);
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_NE(receipts[0]["parts"][1]["text"].get<std::string>().find(" di 126,90 &#8364;"), std::string::npos);
}

// With the studio's account set, a receipt for a bank transfer shows the payment code
// as an inline picture that a reader turns back into the transfer; other modes have none.
class ConfirmTransferCodeTest : public ConfirmOrderTest, public ::testing::WithParamInterface<int> {};

TEST_P(ConfirmTransferCodeTest, ReceiptCarriesThePaymentCodeInline) {
  const int mode = GetParam();
  // The payee has to be set before confirming; without it a receipt in mode 1 has two parts and no
  // picture, as in the first test.
  ctx.Payee = app::SepaPayee{"Studio Fotografico Quorvi", "IT60X0542811101000000123456", "QRVIITMMXXX"};
  SmallOrder(mode);
  ASSERT_EQ(Confirm(), ConfirmResult::Confirmed);
  const std::string number = Number();
  const auto receipts = Mails("ORDINE n. " + number);
  ASSERT_EQ(receipts.size(), 1u);
  const json& mail = receipts[0];
  EXPECT_TRUE(mail["defects"].empty()) << mail["defects"];
  const json& parts = mail["parts"];
  const bool transfer = mode != 2;
  ASSERT_EQ(parts.size(), transfer ? 3u : 2u) << mail["structure"];
  EXPECT_EQ(parts[0]["type"], "text/plain");
  EXPECT_NE(parts[0]["text"].get<std::string>().find("RICEZIONE ORDINE n. " + number), std::string::npos);
  const std::string html = parts[1]["text"];
  // The HTML refers to the picture by this id, and the picture carries the same id in angle
  // brackets. If the two differ, a mail program cannot join them.
  const std::string cid = "bonifico." + number + "@quorvi";
  EXPECT_EQ(html.find("cid:" + cid) != std::string::npos, transfer);
  EXPECT_FALSE(fs::exists(ctx.OrdersFolder / ("bonifico-" + number + ".png"))) << "only there for the mail";
  if (!transfer)
    return;
  // A picture has to sit in the same related part as the HTML that refers to it; placed beside it
  // in mixed, it could show up as a loose attachment.
  EXPECT_EQ(mail["structure"], "multipart/mixed(multipart/related(multipart/alternative(text/plain,text/html),"
                               "image/png))");
  EXPECT_EQ(parts[2]["type"], "image/png");
  EXPECT_EQ(parts[2]["disposition"], "inline");
  EXPECT_EQ(parts[2]["content_id"], "<" + cid + ">");
  TempDir pictures;
  std::ofstream(pictures / "code.png", std::ios::binary) << PartBytes(parts[2]);
  // Mode 1 pays 3 x 1.10 = 3.30; mode 3 adds 9.00 for shipping and pays 12.30. The order number is
  // the last line.
  EXPECT_EQ(ReadQrCodes(pictures / "code.png"),
            std::string("BCD\n002\n1\nSCT\nQRVIITMMXXX\nStudio Fotografico Quorvi\nIT60X0542811101000000123456\n") +
                (mode == 1 ? "EUR3.30" : "EUR12.30") + "\n\n\n" + number)
      << "the total to pay, shipping (9.00) included";
}

// The three modes share one small order. At 3.30 a card mode would be withdrawn, so modes 4 and 5
// cannot be tested with it.
INSTANTIATE_TEST_SUITE_P(Modes, ConfirmTransferCodeTest, ::testing::Values(1, 2, 3));

// Every delivery and payment mode reaches the studio with its mode, both files and the
// customer's receipt; only the card modes open the payment page.
class ConfirmEachModeTest : public ConfirmOrderTest, public ::testing::WithParamInterface<int> {};

TEST_P(ConfirmEachModeTest, SendsTheModeBothFilesAndTheReceipt) {
  const int mode = GetParam();
  AddCustomer();
  MakeFullOrder();
  editor->Summary().ChooseMode(db::OrderMode::FromStored(mode));
  // Makes sure the mode was kept: a card mode is withdrawn below 25.00, and this order stands at
  // 117.90 before shipping.
  ASSERT_EQ(Count("ORDERMODE"), mode);
  ASSERT_EQ(Confirm(), ConfirmResult::Confirmed);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(Opened.size(), mode >= 4 ? 1u : 0u);

  const auto notices = Mails("Ordine QUORVI");
  ASSERT_EQ(notices.size(), 1u);
  const json& parts = notices[0]["parts"];
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_NE(parts[0]["text"].get<std::string>().find(Meta("qvCanPay", std::to_string(mode))), std::string::npos);
  EXPECT_EQ(parts[1]["filename"], Number() + ".epo");
  EXPECT_EQ(parts[2]["filename"], Number() + ".PDF");
  const auto receipts = Mails("ORDINE n. " + Number());
  ASSERT_EQ(receipts.size(), 1u);
  EXPECT_NE(receipts[0]["parts"][0]["text"].get<std::string>().find("RICEZIONE ORDINE n. " + Number()),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Modes, ConfirmEachModeTest, ::testing::Values(2, 3, 4));

// Shows how far a confirmation gets before the notice is refused: date, order file and PDF are
// written, but closing the order and clearing the marks come after the mail, so the same order can
// be confirmed again.
TEST_F(ConfirmOrderTest, RefusedNotificationKeepsTheOrderOpenUntilARetry) {
  SmallOrder(4);
  ASSERT_EQ(Count("ORDERMODE"), 1) << "below 25.00 a card mode falls back";
  EXPECT_EQ(prompts.Messages,
            std::vector<std::string>{orders::texts::FormatText(
                orders::texts::kCardModeWithdrawn, {orders::ModeInfo(db::OrderMode::ShopTransfer).Caption})})
      << "and the customer is told";
  prompts.Messages.clear();
  editor->Summary().ChooseMode(db::OrderMode::ShopTransfer);
  {
    // The refusal is tied to this object's scope, so the retry after the block reaches a server
    // that accepts mail again.
    FailureSwitches refuse(json{{"smtp_refuse_data", true}});
    EXPECT_EQ(Confirm(), ConfirmResult::Failed);
  }
  // The error number tells which step failed: 1012 is the notice mail, 1011 the orders folder and
  // 1010 the PDF.
  EXPECT_EQ(prompts.Messages,
            std::vector<std::string>{"Impossibile creare la confermare dell'ordine!\n\nErrore: 1012\n\n" +
                                     net::MailFailureAdvice({net::MailFailure::Refused})});
  EXPECT_FALSE(Closed());
  EXPECT_FALSE(Scalar("SELECT DATAORD FROM ORDINI").IsNull());
  EXPECT_TRUE(fs::exists(ctx.OrdersFolder / (Number() + ".epo")));
  EXPECT_TRUE(fs::exists(ctx.OrdersFolder / (Number() + ".PDF")));
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PREFERITE WHERE STAMPAIN = 1").AsInteger(), 1) << "flags stay";

  prompts.Messages.clear();
  ASSERT_EQ(Confirm(), ConfirmResult::Confirmed);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(PdfWrites, 2);
  EXPECT_EQ(Mails("Ordine QUORVI").size(), 1u) << "the refused one was not stored";
}

// A plain file stands where the folder's parent should be, so the folder cannot be created. The
// failure comes before the PDF is drawn and before a mail is sent.
TEST_F(ConfirmOrderTest, OrdersFolderThatCannotBeWrittenGives1011) {
  SmallOrder(1);
  std::ofstream(dir / "blocker") << "not a folder";
  ctx.OrdersFolder = dir / "blocker" / "ordini";
  EXPECT_EQ(Confirm(), ConfirmResult::Failed);
  EXPECT_EQ(prompts.Messages,
            std::vector<std::string>{"Impossibile creare la confermare dell'ordine!\n\nErrore: 1011"});
  EXPECT_FALSE(Closed());
  EXPECT_EQ(PdfWrites, 0);
  // A short wait is enough to show that nothing arrives; the default would allow up to five
  // seconds.
  EXPECT_TRUE(Mails("Ordine QUORVI", std::chrono::milliseconds(300)).empty());
}

// By the time the receipt goes out the order is closed and the studio has its notice, so a refused
// receipt changes the message and not the result.
TEST_F(ConfirmOrderTest, RefusedReceiptAfterClosingIsToldAndTheOrderStaysClosed) {
  SmallOrder(1);
  {
    FailureSwitches refuse(json{{"smtp_refuse_recipients", {"cliente@quorvi.example"}}});
    ASSERT_EQ(Confirm(), ConfirmResult::Confirmed);
  }
  EXPECT_TRUE(Closed());
  EXPECT_EQ(prompts.Messages, std::vector<std::string>{std::string("Ordine confermato!\n") + texts::kReceiptNotSent});
  EXPECT_EQ(Mails("Ordine QUORVI").size(), 1u);
}

// With OrderMode off, the receipt options passed to Confirm decide: one print, and a mail with the
// PDF instead of the HTML receipt. Its subject starts with QUORVI ORDINE, which keeps it apart
// from the notice's Ordine QUORVI.
TEST_F(ConfirmOrderTest, SchoolModePrintsAndMailsTheCopy) {
  ctx.OrderMode = false;
  SmallOrder(0);
  ASSERT_EQ(Confirm({.Print = true, .Mail = true}), ConfirmResult::Confirmed);
  EXPECT_EQ(Prints, 1);
  EXPECT_EQ(prompts.Messages, std::vector<std::string>{texts::kSchoolConfirmed});
  const auto notices = Mails("Ordine QUORVI");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0]["parts"][0]["text"].get<std::string>().find(Meta("qvCanPay", "0")), std::string::npos);
  const auto receipts = Mails("QUORVI ORDINE n. " + Number());
  ASSERT_EQ(receipts.size(), 1u);
  const json& parts = receipts[0]["parts"];
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_NE(parts[0]["text"].get<std::string>().find("Come da lei richiesto, in allegato trova l'ordine"),
            std::string::npos);
  EXPECT_EQ(parts[1]["filename"], Number() + ".PDF");
}

// Walks through the checks in front of the confirmation question: a book with 19 of 20 photos
// stops first, then missing personal data in a shipping mode, and a mode without shipping passes
// both.
TEST_F(ConfirmOrderTest, IncompleteBookAndMissingDeliveryAddressAreRefused) {
  AddCustomer("");
  MakeFullOrder(3, 19);
  // Called directly because Confirm would queue an answer, and here no question is asked to use it
  // up.
  EXPECT_EQ(orders::ConfirmOrder(*editor, {}, services), ConfirmResult::Stopped);
  EXPECT_EQ(prompts.Messages,
            std::vector<std::string>{"FOTOLIBRO: Foto libro composto di 20 foto\nMancano ancora 1\n\nPer confermare "
                                     "l’ordine devi scegliere le foto mancanti!"});
  EXPECT_TRUE(prompts.Questions.empty());

  SelectFavourite(20);
  ASSERT_TRUE(editor->Book().AddCurrentFavourite());
  prompts.Messages.clear();
  editor->Summary().ChooseMode(db::OrderMode::ShipCard);
  ASSERT_EQ(Count("ORDERMODE"), 5);
  EXPECT_EQ(Confirm(), ConfirmResult::Stopped);
  EXPECT_EQ(prompts.Messages, std::vector<std::string>{texts::kPersonalDataMissing});
  EXPECT_TRUE(prompts.Questions.empty()) << "asked for before the confirmation question";
  // Confirm queued a yes that was not used, as the order stopped before the question. It is
  // dropped so that the next call starts with a single answer.
  prompts.Answers.clear();

  // Mode 4 does not ship: the checks pass (the PDF, refused here, is the next step).
  editor->Summary().ChooseMode(db::OrderMode::ShopCard);
  prompts.Messages.clear();
  services.WritePdf = [](const orders::OrderReportData&, const fs::path&, std::string&) { return false; };
  EXPECT_EQ(Confirm(), ConfirmResult::Failed);
  EXPECT_EQ(prompts.Messages,
            std::vector<std::string>{"Impossibile creare la confermare dell'ordine!\n\nErrore: 1010"});
  EXPECT_FALSE(Closed());
  EXPECT_TRUE(Opened.empty());
}

} // namespace
} // namespace quorvi::test

namespace quorvi::test {
namespace {

// A browser that does not open comes too late to undo the confirmation: the result stays
// Confirmed, and a second message gives the customer the payment address.
TEST_F(ConfirmOrderTest, NoBrowserForThePaymentPageIsToldWithTheAddress) {
  AddCustomer();
  MakeFullOrder();
  editor->Summary().ChooseMode(db::OrderMode::ShopCard);
  BrowserWorks = false;
  ASSERT_EQ(Confirm(), ConfirmResult::Confirmed);
  ASSERT_EQ(prompts.Messages.size(), 2u);
  const std::string told = prompts.Messages[1];
  EXPECT_EQ(told.rfind("Non è stato possibile aprire la pagina per il pagamento", 0), 0u) << told;
  EXPECT_NE(told.find(ctx.Settings.PaymentGateway), std::string::npos) << told;
}

// A failed print does not fail the confirmation either. A second question follows, and a yes to it
// opens the PDF from the orders folder.
TEST_F(ConfirmOrderTest, SchoolCopyWithoutAPrinterOffersThePdf) {
  ctx.OrderMode = false;
  SmallOrder(0);
  services.Print = [this](const orders::OrderReportData&) {
    ++Prints;
    return false;
  };
  prompts.Answers.push_back(true); // the question after the failed print: open the PDF
  // This adds a second yes behind the one above. Both questions get the same answer, so their
  // order in the queue does not matter.
  ASSERT_EQ(Confirm({.Print = true, .Mail = false}), ConfirmResult::Confirmed);
  EXPECT_EQ(Prints, 1);
  EXPECT_EQ(prompts.Questions, (std::vector<std::string>{orders::texts::kConfirmQuestion, orders::texts::kNotPrinted}));
  EXPECT_EQ(OpenedFiles, std::vector<std::filesystem::path>{ctx.OrdersFolder / (Number() + ".PDF")});
}

} // namespace
} // namespace quorvi::test
