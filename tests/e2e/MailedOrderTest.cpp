// Orders confirmed as the order window confirms them, with the real report: what reaches
// the studio's orders mailbox is read back as the studio reads it, in every mode.
#include "core/net/MailTemplates.h"
#include "core/orders/Money.h"
#include "ui/orders/OrderReport.h"

#include "../core/orders/ConfirmOrderFixture.h"
#include "support/PdfText.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace quorvi::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Each run builds an order through the inherited fixture, confirms it with mailing on and printing
// off, and then examines the mails that arrived. Attachments are written back to disk so that the
// order file reader and the PDF text extractor can open them, and their contents are compared with
// the order's database rows. The number and total read just after confirmation tie the checks
// together, since they recur in the mail texts, the attachments and the customer's copy. The mode
// parameter decides how the order is built, which sections the PDF may show and what the customer
// receives.
void WriteBytes(const fs::path& file, const std::string& bytes) {
  // The stream is a temporary, so the file is flushed and closed when this statement ends and the
  // caller can read it at once.
  std::ofstream(file, std::ios::binary) << bytes;
}

class MailedOrderTest : public ConfirmOrderFixture, public ::testing::WithParamInterface<int> {
protected:
  void SetUp() override {
    ConfirmOrderFixture::SetUp();
    // Assigned after the base set-up, so that nothing done there can overwrite it.
    services.WritePdf = ui::WriteOrderPdf;
  }
};

TEST_P(MailedOrderTest, TheStudioGetsTheOrderFileAndAReadablePdf) {
  const int mode = GetParam();
  // Mode 0 uses the small order with order mode off; modes 1 to 5 share the full order and differ
  // only in the mode chosen on its summary.
  const bool school = mode == 0;
  if (school) {
    ctx.OrderMode = false;
    SmallOrder(0);
  } else {
    AddCustomer();
    MakeFullOrder();
    editor->Summary().ChooseMode(db::OrderMode::FromStored(mode));
  }
  ASSERT_EQ(Count("ORDERMODE"), mode);
  ASSERT_EQ(Confirm({.Print = false, .Mail = true}), orders::ConfirmResult::Confirmed);
  EXPECT_EQ(Prints, 0);
  const std::string number = Number();
  // The stored total is the reference for the notice, the order file, the PDF and the receipt, so
  // no price is fixed in the test.
  const double total = Money("TOTALESPESE");

  const auto notices = Mails("Ordine QUORVI");
  ASSERT_EQ(notices.size(), 1u);
  const json& parts = notices[0]["parts"];
  // The count must hold before parts 0 to 2 are indexed below.
  ASSERT_EQ(parts.size(), 3u);
  const std::string text = parts[0]["text"];
  for (const std::string& meta : {Meta("qvOrdine", number), Meta("qvServizio", "00042"),
                                  Meta("qvCanPay", std::to_string(mode)), Meta("qvImporto", net::AmountText(total))})
    EXPECT_TRUE(Has(text, meta)) << meta << "\n" << text;
  ASSERT_EQ(parts[1]["filename"], number + ".epo");
  ASSERT_EQ(parts[2]["filename"], number + ".PDF");

  // The order file holds the database's rows.
  WriteBytes(dir / "mailed.epo", PartBytes(parts[1]));
  const orders::OrderFileContents sent = orders::ReadOrderFile(dir / "mailed.epo");
  const orders::OrderFileRow& order = sent.Find("ORDINE")->Rows.at(0);
  EXPECT_EQ(order.Get("NUMORDINE").AsString(), number);
  EXPECT_EQ(order.Get("ORDERMODE").AsInteger(), mode);
  // Compared in cents, so a floating-point difference too small to change the cents does not
  // matter.
  EXPECT_EQ(orders::Cents(order.Get("TOTALESPESE").AsFloat()), orders::Cents(total));
  for (const auto& [section, table] :
       {std::pair{"STAMPE", "STAMPE"}, std::pair{"LISTAFOTO", "LISTAFOTO"}, std::pair{"SPECIAL", "SPECIAL"},
        std::pair{"VIDEO", "VIDEO"}, std::pair{"ACCESSORI", "ACCESSORI"}}) {
    const auto* rows = sent.Find(section);
    // A section absent from the file counts as zero rows, so it matches an empty table. The query
    // counts the whole table, without selecting by order number.
    EXPECT_EQ(rows ? rows->Rows.size() : 0u,
              static_cast<size_t>(Scalar(std::string("SELECT COUNT(*) FROM ") + table).AsInteger()))
        << section;
  }

  // The PDF shows the header, the customer, the sections the order has and no others,
  // the total with Italian separators and its page count on every page.
  WriteBytes(dir / "mailed.PDF", PartBytes(parts[2]));
  const std::string pdf = PdfText(dir / "mailed.PDF");
  EXPECT_TRUE(HasLine(pdf, {"ORDINE", "DATA", "IDENTITA'"})) << pdf;
  EXPECT_TRUE(Has(pdf, number));
  EXPECT_TRUE(Has(pdf, "Niccolò Bianchi"));
  const std::vector<std::string> present =
      school ? std::vector<std::string>{"STAMPE"}
             : std::vector<std::string>{"LISTE", "STAMPE", "STAMPE SPECIALI", "FOTOLIBRO", "VIDEO", "ACCESSORI"};
  for (const std::string section : {"LISTE", "STAMPE", "STAMPE SPECIALI", "FOTOLIBRO", "VIDEO", "ACCESSORI"}) {
    // The pattern wants the title followed by two or more blanks or by the line's end. "STAMPE
    // SPECIALI" therefore does not pass for "STAMPE", which has only one blank after it there.
    const bool expected = std::find(present.begin(), present.end(), section) != present.end();
    // A title bar: the title first on its line, then its totals or nothing.
    EXPECT_EQ(std::regex_search(pdf, std::regex("(^|\\n)[ \\t]*" + section + "([ \\t]{2,}|[ \\t]*\\n)")), expected)
        << section;
  }
  const std::string amount = orders::FormatMoney(total);
  // The comma is checked on its own because the PDF is compared with this same formatted text.
  ASSERT_NE(amount.find(','), std::string::npos);
  EXPECT_TRUE(HasLine(pdf, {"IMPORTO ORDINE:", amount})) << amount << "\n" << pdf;
  EXPECT_TRUE(EveryPageCounted(Pages(pdf))) << pdf;

  // The customer's copy.
  if (school) {
    const auto copies = Mails("QUORVI ORDINE n. " + number);
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_EQ(copies[0]["parts"].size(), 2u);
    EXPECT_EQ(copies[0]["parts"][1]["filename"], number + ".PDF");
    // Identical bytes mean that the PDF checks above hold for the customer's copy too.
    EXPECT_EQ(PartBytes(copies[0]["parts"][1]), PartBytes(parts[2]));
  } else {
    const auto receipts = Mails("ORDINE n. " + number);
    ASSERT_EQ(receipts.size(), 1u);
    // The first part carries the euro sign itself, the second its numeric HTML entity.
    EXPECT_TRUE(Has(receipts[0]["parts"][0]["text"], "RICEZIONE ORDINE n. " + number + " di " + amount + " €"));
    EXPECT_TRUE(Has(receipts[0]["parts"][1]["text"], "RICEZIONE ORDINE n. " + number + " di " + amount + " &#8364;"));
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, MailedOrderTest, ::testing::Values(0, 1, 2, 3, 4, 5));

} // namespace
} // namespace quorvi::test
