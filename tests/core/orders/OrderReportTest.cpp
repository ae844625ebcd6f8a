// The order report's data: photo grids, variables, extra charges and the kinds offered.
#include "core/orders/Money.h"

#include "OrderReportFixture.h"

#include <stdexcept>

namespace quorvi::test {
namespace {

// The first field is the service directly followed by the photo number. The grouping relies on
// that: "00042123" in the cases below has to land in group "00042".
std::vector<orders::ReportPhoto> Photos(const std::string& service, int first, int count) {
  std::vector<orders::ReportPhoto> photos;
  for (int i = 0; i < count; ++i)
    photos.push_back({service + Photo(first + i), Photo(first + i)});
  return photos;
}

// One line of the expected grid: every number is preceded by a space, the first one too. With
// five-digit numbers each photo takes six characters, the same width to which a short number is
// padded ("   123").
std::string Line(int first, int count) {
  std::string line;
  for (int i = 0; i < count; ++i)
    line += " " + Photo(first + i);
  return line;
}

TEST(PhotoGridTest, TwelveToALinePerService) {
  struct Case {
    const char* Name;
    std::vector<orders::ReportPhoto> Photos;
    std::vector<orders::PhotoGroup> Groups;
  };
  // The count to twelve starts again with each service. After two photos of 00042, the thirteen of
  // 00051 run from 7 to 18 on one line and leave 19 alone on the next.
  auto two = Photos("00042", 1, 2);
  const auto other = Photos("00051", 7, 13);
  two.insert(two.end(), other.begin(), other.end());
  const Case cases[] = {
      {"thirteen", Photos("00042", 1, 13), {{"00042", Line(1, 12) + "\r\n" + Line(13, 1)}}},
      {"exactly twelve", Photos("00042", 1, 12), {{"00042", Line(1, 12)}}},
      {"two services", two, {{"00042", Line(1, 2)}, {"00051", Line(7, 12) + "\r\n" + Line(19, 1)}}},
      {"short numbers padded", {{"00042123", "123"}}, {{"00042", "   123"}}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    const auto groups = orders::GroupPhotos(c.Photos);
    // Must stop the test on a difference, because the loop below indexes the expected groups by
    // the size of the actual ones.
    ASSERT_EQ(groups.size(), c.Groups.size()) << c.Name;
    for (size_t i = 0; i < groups.size(); ++i) {
      EXPECT_EQ(groups[i].Service, c.Groups[i].Service) << c.Name;
      EXPECT_EQ(groups[i].Photos, c.Groups[i].Photos) << c.Name;
    }
  }

  // A large group keeps every photo (a fixed-size text field would have cut it short).
  const auto large = orders::GroupPhotos(Photos("00042", 1, 200));
  ASSERT_EQ(large.size(), 1u);
  // 200 photos fill 16 lines of twelve and leave 8 for a seventeenth: 200 x 6 characters plus 16
  // line breaks of two, 1232 in all. There is no break after the last line.
  EXPECT_EQ(large[0].Photos.size(), 200u * 6 + 16u * 2);
  // The last 50 characters are one break (2) and the eight photos left over (8 x 6 = 48), so the
  // end of the text is checked and not just its length.
  EXPECT_EQ(large[0].Photos.substr(large[0].Photos.size() - 50), "\r\n" + Line(193, 8));
}

TEST_F(OrderReportFixture, ShippingOrderVariablesTablesAndCharges) {
  // What isn't named keeps its default: three copies of the first print, a customer, no accessory.
  // The list photos are 13 so that one service needs a second grid line.
  const int64_t code = MakeOrder({.Prints = 2, .ListPhotos = 13, .BookPhotos = 3, .Video = true, .Mode = 2});
  const orders::OrderReportData data = Report(code);
  // A variable the report lacks reads as empty text here, so it fails its own comparison instead
  // of dereferencing an empty optional.
  const auto text = [&data](const char* name) {
    const std::optional<db::Value> value = data.Variable(name);
    return value ? value->AsString() : std::string();
  };

  EXPECT_EQ(data.OrderNumber.size(), 10u);
  EXPECT_EQ(text("Ord_Numero"), data.OrderNumber);
  EXPECT_EQ(data.Title, "Ordine n. " + data.OrderNumber);
  EXPECT_EQ(data.Author, "Studio Fotografico Verdi");
  EXPECT_EQ(text("Identita"), "Scuola Primaria Rossi");
  EXPECT_EQ(text("Cli_Nome"), "Mario Bianchi");
  EXPECT_EQ(text("Cli_Citta"), "20100 Milano (MI)");
  EXPECT_EQ(text("Cli_Mail"), "mario@example.org");
  EXPECT_EQ(text("Dest_Nome"), "Anna Neri");
  EXPECT_EQ(text("Dest_Citta"), "10100 Torino (TO)");
  EXPECT_EQ(text("PagaRitira"), "Spedizione e pagamento Contrassegno");
  EXPECT_EQ(text("Note"), "Consegnare al mattino");
  EXPECT_GT(data.Variable("Ord_Data")->AsDateTime(), 40000.0);

  // 3 x 1.10 + 2.50 is a sum with a binary tail: formatting rounds it to cents.
  EXPECT_EQ(data.Variable("ST_TotFoto")->AsInteger(), 4);
  EXPECT_EQ(orders::FormatMoney(data.Variable("ST_TotImporto")->AsFloat()), "5,80");
  const orders::ReportTable& prints = data.Table(orders::kReportStampe);
  ASSERT_EQ(prints.Rows.size(), 2u);
  EXPECT_EQ(prints.Get(0, "FORMATO").AsString(), "11x15");
  EXPECT_EQ(orders::FormatMoney(prints.Get(0, "IMPORTO").AsFloat()), "3,30");

  // One row per service: the 13 photos asked for and the 3 of service 00051 that the fixture adds
  // whenever there are list photos. LI_TotFoto sums both, 13 + 3 = 16, while LI_MaxFoto repeats
  // the context's PhotoListCount.
  const orders::ReportTable& lists = data.Table(orders::kReportListe);
  ASSERT_EQ(lists.Rows.size(), 2u);
  EXPECT_EQ(lists.Get(0, "SERVIZIO").AsString(), "00042");
  EXPECT_EQ(lists.Get(0, "FOTO").AsString(), Line(1, 12) + "\r\n" + Line(13, 1));
  EXPECT_EQ(lists.Get(1, "FOTO").AsString(), Line(1, 3));
  EXPECT_EQ(data.Variable("LI_MaxFoto")->AsInteger(), 15);
  EXPECT_EQ(data.Variable("LI_TotFoto")->AsFloat(), 16.0);

  ASSERT_EQ(data.Table(orders::kReportFotoLibro).Rows.size(), 1u);
  EXPECT_EQ(data.Table(orders::kReportFotoLibro).Get(0, "MODNUMBER").AsString(), "B20");
  // The book's photos are in a table apart from the book's own row, as the same kind of grid text
  // the lists use.
  EXPECT_EQ(data.Table(orders::kReportFotoL).Get(0, "FOTO").AsString(), Line(1, 3));
  EXPECT_FALSE(data.Table(orders::kReportVideo).Empty());
  // A kind the order doesn't hold still has its table, without rows, so a caller can ask for any
  // of these kinds without checking first.
  EXPECT_TRUE(data.Table(orders::kReportSpecial).Empty());
  EXPECT_TRUE(data.Table(orders::kReportAccessori).Empty());

  const orders::ReportTable& charges = data.Table(orders::kReportSpese);
  ASSERT_EQ(charges.Rows.size(), 2u);
  EXPECT_EQ(charges.Get(0, "DESCRIZIONE").AsString(), "Spese di spedizione");
  EXPECT_DOUBLE_EQ(charges.Get(0, "PREZZO").AsFloat(), 9.0);
  EXPECT_EQ(charges.Get(1, "DESCRIZIONE").AsString(), "Spese di contrassegno");
  // The sum of both rows: 9.00 for shipping leaves 5.00 for the cash on delivery.
  EXPECT_DOUBLE_EQ(data.Variable("SPE_TotImporto")->AsFloat(), 14.0);
  EXPECT_EQ(orders::FormatMoney(data.Variable("TotaleOrdine")->AsFloat()), "89,70");
}

TEST_F(OrderReportFixture, PickUpModesHaveNoDestinationAndNoCharges) {
  for (const int mode : {0, 1, 4}) {
    SCOPED_TRACE(mode);
    const int64_t code = MakeOrder({.Accessory = true, .Mode = 1});
    // The mode and both costs are written straight to the row. With the costs above zero, an empty
    // charges table can only come from the mode, not from there being nothing to charge.
    Run("UPDATE ORDINI SET ORDERMODE = " + std::to_string(mode) +
        ", SHIPPINGCOST = 9, PAYCASH = 5 WHERE CODICE = " + std::to_string(code));
    const orders::OrderReportData data = Report(code);
    EXPECT_EQ(data.OrderMode, mode);
    // For these modes the destination variables are absent, not empty, although the customer has a
    // delivery address.
    EXPECT_FALSE(data.Variable("Dest_Nome"));
    EXPECT_FALSE(data.Variable("Dest_Citta"));
    EXPECT_EQ(data.Variable("PagaRitira")->AsString(), orders::PagaRitiraText(db::OrderMode::FromStored(mode)));
    EXPECT_TRUE(data.Table(orders::kReportSpese).Empty());
    // Closes every order, as there is no WHERE, before the next pass makes its own.
    Run("UPDATE ORDINI SET CHIUSO = 1");
  }
  EXPECT_EQ(orders::PagaRitiraText(db::OrderMode::School), "Copia da consegnare alla Scuola");
}

// The open service's options decide what can be added, not what an order already holds:
// its report shows every row it is charged for.
TEST_F(OrderReportFixture, EveryKindTheOrderHoldsWhateverServiceIsOpenAndChargesOnlyWhenAsked) {
  const int64_t code = MakeOrder({.ListPhotos = 2, .BookPhotos = 2, .Video = true, .Mode = 3});
  // Has to come after the order is made: with the options off, the list photos, book and video
  // could not have been added.
  ctx.PhotoLists = ctx.PhotoBooks = ctx.Videos = false;
  const orders::OrderReportData data = Report(code, false);
  EXPECT_FALSE(data.Table(orders::kReportListe).Empty());
  EXPECT_FALSE(data.Table(orders::kReportFotoLibro).Empty());
  EXPECT_FALSE(data.Table(orders::kReportFotoL).Empty());
  EXPECT_FALSE(data.Table(orders::kReportVideo).Empty());
  // Mode 3 ships, as the destination below shows, so it is the false passed to Report that leaves
  // the charges out.
  EXPECT_TRUE(data.Table(orders::kReportSpese).Empty()) << "the confirmation without OrderMode";
  EXPECT_EQ(data.Table(orders::kReportStampe).Rows.size(), 2u);
  EXPECT_EQ(data.Variable("Dest_Indirizzo")->AsString(), "Corso Italia 8");
}

TEST_F(OrderReportFixture, MissingOrderIsAnErrorAndNoCustomerReadsEmpty) {
  EXPECT_THROW(Report(4711), std::runtime_error);
  // Without a customer the variables exist, but only their separators are left: the space between
  // name and surname, and for the town the space after the postcode plus " ()" around an empty
  // province.
  const orders::OrderReportData data = Report(MakeOrder({.Mode = 1, .Customer = false}));
  EXPECT_EQ(data.Variable("Cli_Nome")->AsString(), " ");
  EXPECT_EQ(data.Variable("Cli_Citta")->AsString(), "  ()");
}

} // namespace
} // namespace quorvi::test
