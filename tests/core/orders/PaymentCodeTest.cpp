// The bank-transfer payment code: the account checks, the EPC text and the QR code a
// reader gets back from the PNG.
#include "core/orders/PaymentCode.h"
#include "core/app/DiagnosticLog.h"
#include "core/files/EpcPayload.h"
#include "core/files/Iban.h"
#include "core/orders/QrCode.h"

#include "support/QrReader.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace quorvi::test {
namespace {

using files::EpcTransfer;

// Reads in binary so that no byte or line end is converted. A file that can't be opened gives an
// empty string, which then fails the searches made in it.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes a string, not a char, so that a two-byte character such as "ä" can be repeated. The count
// is of pieces, so 70 of them are 140 bytes.
std::string Repeat(const std::string& piece, size_t count) {
  std::string out;
  for (size_t i = 0; i < count; ++i)
    out += piece;
  return out;
}

TEST(PaymentCodeTest, IbanAndBicChecks) {
  // Compacting drops blanks and tabs, inside and around the code, and raises the letters. The
  // validity checks below don't do this themselves: they refuse lower case and spaces, so text
  // typed by a user has to be compacted first.
  EXPECT_EQ(files::CompactBankCode(" it60 x054 2811 1010 0000 0123 456\t"), "IT60X0542811101000000123456");
  const struct {
    const char* Iban;
    bool Valid;
  } ibans[] = {
      {"IT60X0542811101000000123456", true},
      {"DE71110220330123456789", true},
      {"GB82WEST12345698765432", true},
      {"NO9386011117947", true},              // the shortest country
      {"IT61X0542811101000000123456", false}, // check digits
      {"IT60X0542811101000000123465", false}, // two digits swapped
      {"IT60X054281110100000012345", false},  // one short for Italy
      {"DE711102203301234567890", false},     // one long for Germany
      {"IT6OX0542811101000000123456", false}, // letter O for a check digit
      {"1T60X0542811101000000123456", false}, // digit for a country letter
      {"IT60X05428111010000001234-6", false},
      {"XX60X0542811101000000123456", false}, // no such country
      {"it60x0542811101000000123456", false}, // not compact
      {"IT60 X054 2811 1010 0000 0123 456", false},
      {"", false},
      {"IT60", false},
  };
  for (const auto& c : ibans)
    EXPECT_EQ(files::IsValidIban(c.Iban), c.Valid) << c.Iban;

  // A BIC has 8 or 11 characters: four for the bank, two letters for the country, two for the
  // place, where a digit may stand, and an optional branch of three.
  for (const char* bic : {"BHBLDEHHXXX", "BHBLDEHH", "QRVIITM1XXX"})
    EXPECT_TRUE(files::IsValidBic(bic)) << bic;
  // In turn: 10 characters, 7 characters, a digit in the country, a hyphen, lower case and nothing
  // at all.
  for (const char* bic : {"BHBLDEHHXX", "BHBLDEH", "BHBL1EHHXXX", "BHBLDEHH-XX", "bhbldehhxxx", ""})
    EXPECT_FALSE(files::IsValidBic(bic)) << bic;
}

// The example of the EPC's guidelines (EPC069-12), in version 002 and with the amount in
// cents as this program writes every amount.
TEST(PaymentCodeTest, PublishedExampleAndFieldLimits) {
  // The values go by position: BIC, name, IBAN, cents, purpose, reference, text. Purpose and text
  // are both plain strings, so the compiler would not notice two of them swapped.
  EpcTransfer example{
      "BHBLDEHHXXX", "Franz Mustermänn", "DE71110220330123456789", 1230, "GDDS", "RF18539007547034", "", ""};
  // The payload ends with its last filled field, without a line break: the text after the
  // reference is empty and leaves no line.
  EXPECT_EQ(files::EpcPayload(example), "BCD\n002\n1\nSCT\nBHBLDEHHXXX\nFranz Mustermänn\nDE71110220330123456789\n"
                                        "EUR12.30\nGDDS\nRF18539007547034");
  // Without a BIC and with free text: the empty BIC line stays, the empty fields after the
  // text go.
  EpcTransfer free{"", "Franz Mustermänn", "DE71110220330123456789", 1230, "", "", "Ordine 26AB", ""};
  // Readers find a field by its line number, so the empty purpose and reference keep their lines
  // and the text stays on the eleventh.
  EXPECT_EQ(files::EpcPayload(free),
            "BCD\n002\n1\nSCT\n\nFranz Mustermänn\nDE71110220330123456789\nEUR12.30\n\n\nOrdine 26AB");

  // The cents are padded to two digits, so 1 gives 0.01. The largest amount is 99999999999 cents,
  // more than 32 bits hold.
  EXPECT_EQ(files::EpcAmount(1), "EUR0.01");
  EXPECT_EQ(files::EpcAmount(123456), "EUR1234.56");
  EXPECT_EQ(files::EpcAmount(files::kEpcMaxCents), "EUR999999999.99");

  // Starts from a transfer that is accepted and lets the caller change it, so that a refusal comes
  // from the change alone. The result is an optional, empty when the transfer is refused.
  const auto payload = [](auto change) {
    EpcTransfer t{"BHBLDEHHXXX", "Studio", "DE71110220330123456789", 1230, "", "", "ABC", ""};
    change(t);
    return files::EpcPayload(t);
  };
  // Limits count characters: "ä" is two bytes and one character.
  EXPECT_TRUE(payload([](EpcTransfer& t) { t.Name = Repeat("ä", 70); }));
  EXPECT_FALSE(payload([](EpcTransfer& t) { t.Name = Repeat("a", 71); }));
  EXPECT_TRUE(payload([](EpcTransfer& t) { t.Text = Repeat("x", 140); }));
  EXPECT_FALSE(payload([](EpcTransfer& t) { t.Text = Repeat("x", 141); }));
  // The base transfer already has the text "ABC", so adding a reference fills both, and only one
  // of the two may be given.
  EXPECT_FALSE(payload([](EpcTransfer& t) { t.Reference = "RF18539007547034"; })) << "reference and text";
  EXPECT_FALSE(payload([](EpcTransfer& t) { t.Name = ""; }));
  // Fields are told apart only by line breaks. One inside the name would push the rest down a
  // line, and here a reader would find EUR0.01 where the IBAN belongs.
  EXPECT_FALSE(payload([](EpcTransfer& t) { t.Name = "Studio\nEUR0.01"; }));
  EXPECT_FALSE(payload([](EpcTransfer& t) { t.Text = "A\rB"; }));
  // C3 opens a two-byte character whose second byte is missing.
  EXPECT_FALSE(payload([](EpcTransfer& t) { t.Name = "Stud\xC3"; })) << "cut UTF-8";
  EXPECT_FALSE(payload([](EpcTransfer& t) { t.AmountCents = 0; }));
  EXPECT_FALSE(payload([](EpcTransfer& t) { t.AmountCents = -5; }));
  EXPECT_TRUE(payload([](EpcTransfer& t) { t.AmountCents = files::kEpcMaxCents; }));
  EXPECT_FALSE(payload([](EpcTransfer& t) { t.AmountCents = files::kEpcMaxCents + 1; }));
  EXPECT_FALSE(payload([](EpcTransfer& t) { t.Purpose = "gdds"; }));
  // Only the last digit differs from the valid IBAN, so length and country still fit and the check
  // digits must catch it.
  EXPECT_FALSE(payload([](EpcTransfer& t) { t.Iban = "DE71110220330123456780"; }));
  EXPECT_FALSE(payload([](EpcTransfer& t) { t.Bic = "BHBLDEHHX"; }));
  // Every field at its limit in two-byte characters is past the 331 bytes of the whole.
  EXPECT_FALSE(payload([](EpcTransfer& t) {
    // Both fields keep to their limits in characters, but take 140 + 280 = 420 bytes, so only the
    // limit on the whole can refuse them.
    t.Name = Repeat("ä", 70);
    t.Text = Repeat("ä", 140);
  }));
}

// An optional because that is what the payload function takes: without a value there is no account
// to pay to, and so no code.
std::optional<app::SepaPayee> Payee() {
  return app::SepaPayee{"Studio Fotografico Quorvi", "IT60X0542811101000000123456", "QRVIITMMXXX"};
}

TEST(PaymentCodeTest, OnlyBankTransferOrdersWithAnAmountHaveACode) {
  using db::OrderMode;
  // The database's sum 1.10 * 3 carries a tail; the code carries cents.
  EXPECT_EQ(orders::OrderPaymentPayload(Payee(), OrderMode::ShopTransfer, 3.3000000000000003, "26354ABCDE"),
            "BCD\n002\n1\nSCT\nQRVIITMMXXX\nStudio Fotografico Quorvi\nIT60X0542811101000000123456\nEUR3.30\n\n\n"
            "26354ABCDE");
  EXPECT_TRUE(orders::OrderPaymentPayload(Payee(), OrderMode::ShipTransfer, 22.5, "26354ABCDE"));
  // Modes paid by card, in cash on delivery or through the school get no code even with a good
  // account and amount, and neither does a stored value of 9.
  for (const OrderMode mode :
       {OrderMode(OrderMode::School), OrderMode(OrderMode::ShipCashOnDelivery), OrderMode(OrderMode::ShopCard),
        OrderMode(OrderMode::ShipCard), OrderMode::FromStored(9)})
    EXPECT_FALSE(orders::OrderPaymentPayload(Payee(), mode, 22.5, "26354ABCDE")) << mode.Stored();
  // 0.004 rounds to no cents at all and 1e12 is past the largest amount. NaN needs care, as every
  // ordering comparison with it is false and converting it to an integer is undefined.
  for (const double total : {0.0, 0.004, -3.0, std::nan(""), 1e12})
    EXPECT_FALSE(orders::OrderPaymentPayload(Payee(), OrderMode::ShopTransfer, total, "26354ABCDE")) << total;
  EXPECT_FALSE(orders::OrderPaymentPayload(std::nullopt, OrderMode::ShopTransfer, 22.5, "26354ABCDE"));
}

TEST(PaymentCodeTest, ReaderGetsEveryFieldBackFromThePng) {
  TempDir dir;
  const std::string payload = *files::EpcPayload(
      {"BHBLDEHHXXX", "Franz Mustermänn", "DE71110220330123456789", 1230, "GDDS", "RF18539007547034", "", ""});
  const std::optional<orders::QrMatrix> matrix = orders::EncodeQr(payload);
  ASSERT_TRUE(matrix);
  const std::optional<std::string> png = orders::QrPng(*matrix, 4);
  ASSERT_TRUE(png);
  // A PNG file starts with the byte 89 and then these three letters, hence the offset of 1.
  EXPECT_EQ(png->substr(1, 3), "PNG");
  // The stream is a temporary, closed at the end of the statement, so the whole image is on disk
  // before the reader opens the file.
  std::ofstream(dir / "code.png", std::ios::binary) << *png;
  const std::string read = ReadQrCodes(dir / "code.png");
  EXPECT_EQ(read, payload);
  // The comparison above covers the bytes; splitting into lines shows the ten fields as a banking
  // app would take them, each in its place.
  std::istringstream lines(read);
  std::vector<std::string> fields;
  for (std::string line; std::getline(lines, line);)
    fields.push_back(line);
  EXPECT_EQ(fields, (std::vector<std::string>{"BCD", "002", "1", "SCT", "BHBLDEHHXXX", "Franz Mustermänn",
                                              "DE71110220330123456789", "EUR12.30", "GDDS", "RF18539007547034"}));

  // The longest payload still makes a code a reader takes.
  const std::string longest = *files::EpcPayload(
      {"BHBLDEHHXXX", Repeat("Ä", 70), "DE71110220330123456789", files::kEpcMaxCents, "GDDS", "", Repeat("x", 80), ""});
  ASSERT_LE(longest.size(), files::kEpcPayloadLimit);
  std::ofstream(dir / "longest.png", std::ios::binary) << *orders::QrPng(*orders::EncodeQr(longest), 3);
  EXPECT_EQ(ReadQrCodes(dir / "longest.png"), longest);

  EXPECT_FALSE(orders::EncodeQr(""));
  // Lower-case letters need the byte mode, in which the largest QR code holds 2953 bytes.
  EXPECT_FALSE(orders::EncodeQr(std::string(8000, 'x'))) << "more than a QR code holds";
  // A size of 0 would give an image without pixels, so there is no PNG.
  EXPECT_FALSE(orders::QrPng(*matrix, 0));
}

TEST(PaymentCodeTest, StudioAccountIsCheckedWhenTakenAndABadOneIsLogged) {
  TempDir dir;
  // The log goes to a file of this test, so that both its absence and its content can be checked.
  app::UseDiagnosticLog(dir / "diagnostica.log");
  app::StudioSettings settings;
  EXPECT_FALSE(app::CheckedSepaPayee(settings)) << "settings without an account";
  // Having no account is an ordinary state, not a mistake, so it leaves no line in the log.
  EXPECT_FALSE(std::filesystem::exists(dir / "diagnostica.log")) << "nothing to tell";

  settings.Beneficiary = "Studio Fotografico Quorvi";
  // Typed as a user might, with spaces and in lower case. The payee must come back compact and in
  // capitals, in the form the payload needs.
  settings.Iban = "it60 x054 2811 1010 0000 0123 456";
  settings.Bic = "qrviitmm";
  const auto payee = app::CheckedSepaPayee(settings);
  ASSERT_TRUE(payee);
  EXPECT_EQ(payee->Iban, "IT60X0542811101000000123456");
  EXPECT_EQ(payee->Bic, "QRVIITMM");
  settings.Bic.clear();
  EXPECT_TRUE(app::CheckedSepaPayee(settings)) << "the BIC is optional";

  // Each row spoils one field and keeps the others good. Logged is the piece the log must contain:
  // the name of the field and, in two rows, the refused value in quotes.
  const struct {
    const char *Iban, *Bic, *Name, *Logged;
  } bad[] = {
      {"IT61X0542811101000000123456", "", "Studio", "iban \"IT61X0542811101000000123456\""},
      {"IT60X054281110100000012345", "", "Studio", "iban"},
      {"IT6OX0542811101000000123456", "", "Studio", "iban"},
      {"IT60X0542811101000000123456", "QRVI1TMM", "Studio", "bic \"QRVI1TMM\""},
      {"IT60X0542811101000000123456", "", "", "beneficiary"},
      {"IT60X0542811101000000123456", "", "Studio\nEUR0.01", "beneficiary"},
  };
  for (const auto& c : bad) {
    settings.Iban = c.Iban;
    settings.Bic = c.Bic;
    settings.Beneficiary = c.Name;
    // Each case must find its own message and not one left by the case before. The log therefore
    // has to create its file again after this removal.
    std::filesystem::remove(dir / "diagnostica.log");
    EXPECT_FALSE(app::CheckedSepaPayee(settings)) << c.Iban << " " << c.Bic;
    const std::string log = ReadAll(dir / "diagnostica.log");
    EXPECT_NE(log.find(c.Logged), std::string::npos) << log;
    EXPECT_NE(log.find("no payment code"), std::string::npos) << log;
  }
  // Takes the log away from the temporary directory, so that later tests don't write there.
  app::UseDiagnosticLog({});
}

} // namespace
} // namespace quorvi::test
