/*
 * Checks the order history: its sorted list, the detail of the selected order and the PDF that is
 * made once and then reused. Orders are inserted into ORDINI with plain SQL, so numbers, dates,
 * counts and amounts can be combined freely without an editor. The rows go in before the
 * TOrderHistory is built on the module, and the tests then move through it with Select. The PDF
 * writer is a lambda handed to ProvidePdf, which lets a test count the calls and choose success or
 * failure without drawing a document.
 */
#include "core/orders/OrderHistory.h"

#include "core/db/DbDate.h"

#include "OrderFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quorvi::test {
namespace {

// An aggregate, so a test can give just the leading fields, as in {"B20", true}, and leave the
// rest at their defaults.
struct OrderRow {
  std::string Number;
  bool Closed = false;
  // An empty string is stored as NULL, which is how a test gets an order without a date.
  std::string Date = "2026-03-05 10:20:30.000";
  // TOTLISTA, TOTSTAMPE, TOTFOTOLIBRI, TOTSPECIALI, TOTVIDEO, TOTACCESSORI
  std::array<int, 6> Counts{};
  // IMPORTOSTAMPE, IMPORTOLIBRI, IMPORTOSPECIALI, IMPORTOVIDEO, IMPORTOACCESSORI
  std::array<double, 5> Amounts{};
  // The stored total is without shipping, which the history adds when it shows what the customer
  // pays.
  double Total = 0;
};

class OrderHistoryTest : public OrderFixture {
protected:
  // Every order gets ORDERMODE 2 and a shipping cost of 9. The positions in Counts and Amounts
  // must match the bindings below; photo lists have a count but no amount, so Amounts is one
  // shorter and starts with the prints.
  int64_t Insert(const OrderRow& row) {
    db::Execute(module->Db(),
                "INSERT INTO ORDINI (NUMORDINE, DATAORD, CHIUSO, TOTLISTA, TOTSTAMPE, TOTFOTOLIBRI, TOTSPECIALI, "
                "TOTVIDEO, TOTACCESSORI, IMPORTOSTAMPE, IMPORTOLIBRI, IMPORTOSPECIALI, IMPORTOVIDEO, "
                "IMPORTOACCESSORI, IMPORTOTOTALE, ORDERMODE, SHIPPINGCOST) VALUES (:N, :D, :C, :L, :S, :B, :P, :V, "
                ":A, :SI, :BI, :PI, :VI, :AI, :T, 2, 9)",
                {{"N", row.Number},
                 {"D", row.Date.empty() ? db::Value() : db::Value(row.Date)},
                 {"C", row.Closed},
                 {"L", row.Counts[0]},
                 {"S", row.Counts[1]},
                 {"B", row.Counts[2]},
                 {"P", row.Counts[3]},
                 {"V", row.Counts[4]},
                 {"A", row.Counts[5]},
                 {"SI", row.Amounts[0]},
                 {"BI", row.Amounts[1]},
                 {"PI", row.Amounts[2]},
                 {"VI", row.Amounts[3]},
                 {"AI", row.Amounts[4]},
                 {"T", row.Total}});
    module->CommitRetaining();
    // The new row is taken to have the highest code, which holds as long as codes grow with each
    // insert.
    return Scalar("SELECT MAX(CODICE) FROM ORDINI").AsInteger();
  }
};

// With no rows the selected code is 0 and there is no detail, so callers must test Detail before
// reading it.
TEST_F(OrderHistoryTest, AnIdentityWithoutOrdersOffersNothingToOpen) {
  orders::TOrderHistory history(*module);
  EXPECT_TRUE(history.Rows().empty());
  EXPECT_EQ(history.SelectedCode(), 0);
  EXPECT_FALSE(history.CanOpen());
  EXPECT_FALSE(history.CanPrint());
  EXPECT_FALSE(history.Detail().has_value());
  EXPECT_FALSE(history.Select(1));
  EXPECT_EQ(history.SelectedCode(), 0);
  int writes = 0;
  // The variadic lambda accepts whatever arguments a writer gets; the comma expression counts the
  // call and then returns true. A count of 0 therefore shows that the refusal came before the
  // writer was called.
  const auto result = history.ProvidePdf(ctx, [&](auto&&...) { return ++writes, true; });
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(writes, 0);
}

TEST_F(OrderHistoryTest, OrdersComeByNumberAsTextWithTheirDateAndState) {
  // Inserted out of order; "B100" sorts before "B20" as text, capitals before small letters.
  const int64_t b20 = Insert({"B20", true, "2026-12-31 23:59:59.999"});
  const int64_t b100 = Insert({"B100", false, "2026-01-02 00:00:00.000"});
  const int64_t lower = Insert({"a001", true});
  const int64_t noDate = Insert({"A999", false, ""});

  orders::TOrderHistory history(*module);
  ASSERT_EQ(history.Rows().size(), 4u);
  // The text is the number, a semicolon and the day as dd/mm/yyyy. Without a date nothing follows
  // the semicolon, as in "A999;".
  const std::vector<std::tuple<bool, std::string, int64_t>> expected{{false, "A999;", noDate},
                                                                     {false, "B100;02/01/2026", b100},
                                                                     {true, "B20;31/12/2026", b20},
                                                                     {true, "a001;05/03/2026", lower}};
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& [closed, text, code] = expected[i];
    EXPECT_EQ(history.Rows()[i].Closed, closed) << i;
    EXPECT_EQ(history.Rows()[i].Text, text) << i;
    EXPECT_EQ(history.Rows()[i].Code, code) << i;
  }
  // The first row of the list starts out selected. Here that is the order inserted last, so the
  // selection follows the sorting and not the codes.
  EXPECT_EQ(history.SelectedCode(), noDate);
  EXPECT_TRUE(history.CanOpen());
}

TEST_F(OrderHistoryTest, OpenOrdersCanBeReopenedButNotPrinted) {
  const int64_t open = Insert({"A0010000001", false});
  const int64_t closed = Insert({"A0010000002", true});
  orders::TOrderHistory history(*module);

  EXPECT_EQ(history.SelectedCode(), open);
  EXPECT_TRUE(history.CanOpen());
  EXPECT_FALSE(history.CanPrint());
  EXPECT_EQ(history.Detail()->Status, "Aperto");

  ASSERT_TRUE(history.Select(closed));
  EXPECT_EQ(history.SelectedCode(), closed);
  EXPECT_TRUE(history.CanPrint());
  EXPECT_EQ(history.Detail()->Status, "Chiuso");
  EXPECT_EQ(history.Detail()->Number, "A0010000002");
  EXPECT_EQ(history.Detail()->Date, "05/03/2026");

  // The code does not exist, since closed is the highest one. A failed Select must leave the
  // selected code and its detail as they were.
  EXPECT_FALSE(history.Select(closed + 100));
  EXPECT_EQ(history.SelectedCode(), closed);
  EXPECT_EQ(history.Detail()->Number, "A0010000002");
}

TEST_F(OrderHistoryTest, SummaryLinesShowOnlyTheKindsTheOrderHas) {
  OrderRow row{"A0010000003", true};
  // Prints and special prints have an amount but a count of 0. Their lines must stay hidden all
  // the same, which shows that visibility follows the count and not the money.
  row.Counts = {13, 0, 1, 0, 2, 0};
  row.Amounts = {7.5, 50, 12, 39.8, 0};
  // Far from the sum of the amounts, 109.30, so the detail can only be right if it uses the stored
  // total instead of adding up the lines.
  row.Total = 1234.5;
  Insert(row);
  OrderRow prints{"A0010000004", false};
  prints.Counts = {0, 3, 0, 2, 0, 1};
  // Checks the rounding to two decimals and the separators: 1234567.891 is shown as 1.234.567,89.
  prints.Amounts = {3.3, 0, 24, 0, 1234567.891};
  prints.Total = 1234594.19;
  const int64_t second = Insert(prints);

  orders::TOrderHistory history(*module);
  const auto check = [](const orders::OrderHistoryDetail& detail,
                        const std::vector<std::tuple<std::string, bool, int64_t, std::string>>& lines,
                        const std::string& total) {
    // Must come first because the loop indexes Lines by the expected size. Being an ASSERT in a
    // lambda, it returns from the lambda and not from the test.
    ASSERT_EQ(detail.Lines.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto& [caption, visible, count, amount] = lines[i];
      EXPECT_EQ(detail.Lines[i].Caption, caption);
      EXPECT_EQ(detail.Lines[i].Visible, visible) << caption;
      EXPECT_EQ(detail.Lines[i].Count, count) << caption;
      EXPECT_EQ(detail.Lines[i].Amount, amount) << caption;
    }
    EXPECT_EQ(detail.Total, total);
  };
  // The total shown is the stored one plus shipping: 1234.50 + 9.00 = 1243.50.
  check(*history.Detail(),
        {{"Liste", true, 13, "--- ---"},
         {"Stampe", false, 0, "€ 7,50"},
         {"Foto Libri", true, 1, "€ 50,00"},
         {"Stampe Speciali", false, 0, "€ 12,00"},
         {"Video", true, 2, "€ 39,80"},
         {"Accessori", false, 0, "€ 0,00"}},
        "€ 1.243,50");
  // Under one caption one amount: the goods, the shipping and what the customer pays.
  EXPECT_EQ(history.Detail()->Goods, "€ 1.234,50");
  EXPECT_EQ(history.Detail()->Shipping, "€ 9,00");
  // With the mode Insert writes, no charge for cash on delivery is shown.
  EXPECT_EQ(history.Detail()->CashOnDelivery, "");
  ASSERT_TRUE(history.Select(second));
  check(*history.Detail(),
        {{"Liste", false, 0, "--- ---"},
         {"Stampe", true, 3, "€ 3,30"},
         {"Foto Libri", false, 0, "€ 0,00"},
         {"Stampe Speciali", true, 2, "€ 24,00"},
         {"Video", false, 0, "€ 0,00"},
         {"Accessori", true, 1, "€ 1.234.567,89"}},
        "€ 1.234.603,19");
}

TEST_F(OrderHistoryTest, ThePdfIsWrittenOnceIntoTheOrdersFolderAndThenReused) {
  // std::ofstream creates no directories, so this nested folder has to exist by the time the
  // writer below opens its file.
  ctx.OrdersFolder = dir / "ordini" / "nuova";
  const int64_t code = Insert({"A0010000005", true});
  orders::TOrderHistory history(*module);
  std::vector<std::string> written;
  // Stands in for the real writer: it notes the order number and leaves a small text file whose
  // content can be recognised later. The temporary stream is closed at the end of its statement,
  // so the file is complete when the writer returns.
  const orders::OrderPdfWriter writer = [&](const orders::OrderReportData& data, const std::filesystem::path& file,
                                            std::string&) {
    written.push_back(data.OrderNumber);
    EXPECT_FALSE(data.Table(orders::kReportSpese).Empty()) << "the history prints the extra charges";
    std::ofstream(file) << "PDF " << data.OrderNumber;
    return true;
  };

  const auto first = history.ProvidePdf(ctx, writer);
  ASSERT_TRUE(first.Ok) << first.Error;
  // Built tells whether this call made the file or found it already there.
  EXPECT_TRUE(first.Built);
  EXPECT_EQ(first.File, ctx.OrdersFolder / "A0010000005.PDF");
  EXPECT_EQ(written, std::vector<std::string>{"A0010000005"});

  // The order changes afterwards; the file made before stays what the history opens.
  Run("UPDATE ORDINI SET IMPORTOTOTALE = 99 WHERE CODICE = " + std::to_string(code));
  // The existing file wins over the changed row: the writer is not called again, and the content
  // read back below is still that of the first call.
  const auto second = history.ProvidePdf(ctx, writer);
  ASSERT_TRUE(second.Ok);
  EXPECT_FALSE(second.Built);
  EXPECT_EQ(second.File, first.File);
  EXPECT_EQ(written.size(), 1u);
  std::stringstream content;
  content << std::ifstream(first.File).rdbuf();
  EXPECT_EQ(content.str(), "PDF A0010000005");
}

TEST_F(OrderHistoryTest, APdfThatCannotBeMadeSaysWhy) {
  ctx.OrdersFolder = dir / "ordini";
  const int64_t good = Insert({"A0010000006", true});
  // As a file name this number would lead out of the orders folder. ProvidePdf must refuse it
  // before the writer is called, and its message must name the number.
  const int64_t badName = Insert({"../../evil", true});
  orders::TOrderHistory history(*module);

  // Selected explicitly because "." sorts before "A", which puts the other order first in the
  // list.
  ASSERT_TRUE(history.Select(good));
  // When the writer returns false, the text it left in error must reach the caller unchanged.
  const auto failed = history.ProvidePdf(ctx, [](auto&&, auto&&, std::string& error) {
    error = "disco pieno";
    return false;
  });
  EXPECT_FALSE(failed.Ok);
  EXPECT_EQ(failed.Error, "disco pieno");

  ASSERT_TRUE(history.Select(badName));
  int writes = 0;
  const auto refused = history.ProvidePdf(ctx, [&](auto&&...) { return ++writes, true; });
  EXPECT_FALSE(refused.Ok);
  EXPECT_NE(refused.Error.find("../../evil"), std::string::npos);
  EXPECT_EQ(writes, 0);

  // The orders folder's place is taken by a file.
  std::filesystem::remove_all(ctx.OrdersFolder);
  // With a plain file of that name in the way the folder cannot be created. The wording of the
  // error is left open, but it must not be empty, and the shared counter must still be 0.
  std::ofstream(ctx.OrdersFolder) << "x";
  ASSERT_TRUE(history.Select(good));
  const auto noFolder = history.ProvidePdf(ctx, [&](auto&&...) { return ++writes, true; });
  EXPECT_FALSE(noFolder.Ok);
  EXPECT_FALSE(noFolder.Error.empty());
  EXPECT_EQ(writes, 0);
}

} // namespace
} // namespace quorvi::test
