// Hostile values from the studio's lists and services, taken through the path a customer
// takes: list, selection table, order line, re-pricing, confirmation, the PDF's figures,
// order file, mail and payment address.
#include "core/orders/ConfirmOrder.h"
#include "core/orders/OrderFileReader.h"
#include "core/orders/OrderTexts.h"
#include "core/orders/PriceList.h"
#include "core/orders/VideoEditor.h"

#include "ConfirmOrderFixture.h"
#include "GatewayFields.h"

#include <cmath>
#include <limits>

namespace quorvi::test {
namespace {

using orders::ConfirmResult;
using orders::PrintKind;
namespace texts = orders::texts;

// NaN compares false with every number, so a range check written as "x < low || x > high" catches
// the infinities but lets NaN through. The two therefore need cases of their own.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Builds an order worth 30.00 through the editor, plants bad records in the price lists, and reads
// back what the payment gateway would see. The lists must be written before CardOrder() opens the
// order.
class HostileValuesTest : public ConfirmOrderFixture {
protected:
  // A print at 30.00, in card mode: enough for the payment page.
  orders::OrderEditor& CardOrder() {
    AddCustomer();
    AddFavourites(1);
    orders::OrderEditor& order = Open();
    // Answers the format question that adding a print asks. List 0 must already hold an item with
    // code OK at 30.00, so each test writes that list before calling this.
    prompts.Selections.push_back({"OK"});
    SelectFavourite(1);
    EXPECT_TRUE(order.Prints().AddCurrentFavourite(PrintKind::Prints));
    EXPECT_TRUE(order.Prints().Save(PrintKind::Prints));
    order.Summary().ChooseMode(db::OrderMode::ShipCard);
    return order;
  }

  // Removes the old file first, so that only the given items are in the list. A file that isn't
  // there is no error, and an empty `items` leaves room for AddRecord() to put a damaged record in
  // alone.
  void ReplaceList(int index, const std::vector<ListItem>& items) {
    std::filesystem::remove(ctx.PriceListPath(index));
    WritePriceList(ctx.PriceListPath(index), items);
  }

  // One record, stored whole or cut to `length` bytes.
  void AddRecord(int index, const ListItem& item, size_t length) {
    files::PriceListRecord record;
    record.CODFORMATO = item.Code;
    record.FORMATO = item.Name;
    record.FOTO = item.Photos;
    record.PREZZO = item.Price;
    // Only the first `length` bytes go into the file, so `length` must not exceed the record's own
    // size. The temporary buffer lives until the end of this statement, which is long enough for
    // the pointer passed to Write().
    files::TDataFile(ctx.PriceListPath(index)).Write("DATI", item.Code, record.ToBytes().data(), length);
  }

  // The fields the gateway reads from the one address opened.
  std::map<std::string, std::string> GatewaySees() {
    // Anything but one address at the configured gateway gives an empty map, so a lookup of
    // "importo" yields an empty text and the comparison fails, instead of Opened[0] being read
    // from an empty vector.
    if (Opened.size() != 1 || !Opened[0].starts_with(ctx.Settings.PaymentGateway))
      return {};
    // What follows the gateway's prefix is the coded query: "105a109b", for instance, decodes to
    // "im", since 105 and 109 are the bytes of those letters. Only the decoded text is split into
    // fields.
    return GatewayFields(DecodePaymentQuery(Opened[0].substr(ctx.Settings.PaymentGateway.size())));
  }
};

// The reverse of PriceListOf(): the first listed kind that uses the list. An unknown number
// records a failure but still returns a kind, so the caller runs on to its end.
db::ItemKind KindOfList(int list) {
  for (const db::ItemKind kind : db::kListedKinds)
    if (db::PriceListOf(kind) == list)
      return kind;
  ADD_FAILURE() << "no kind has list " << list;
  return db::ItemKind::Prints;
}

// One bad record: `List` picks the file it goes into, and `Length` is the whole record unless a
// row gives a smaller figure.
struct HostileItem {
  const char* Name;
  int List;
  ListItem Item;
  size_t Length = files::PriceListRecord::Size;
};

// GoogleTest finds this function through the parameter's namespace and shows the case by name
// instead of dumping the struct's bytes.
void PrintTo(const HostileItem& item, std::ostream* out) {
  *out << item.Name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test beside the one the fixture already has.
class HostileItemTest : public HostileValuesTest, public ::testing::WithParamInterface<HostileItem> {};

// List 0 holds prints, 1 special products, 2 photo books and 3 accessories. The price of 9.3e16 is
// 9.3e18 in cents, more than a signed 64-bit integer can hold (about 9.22e18).
const HostileItem kHostileItems[] = {
    {"NaN price", 0, {"BAD", "Nan", kNaN}},
    {"infinite price", 0, {"BAD", "Inf", kInf}},
    {"negative price", 0, {"BAD", "Negativo", -40.0}},
    {"price past every money text", 0, {"BAD", "Enorme", 9.3e16}},
    {"price just past the bound", 0, {"BAD", "Caro", 100000.01}},
    {"record cut short", 0, {"BAD", "Corto", 1.0}, 300},
    {"special product at minus infinity", 1, {"BAD", "Tazza", -kInf}},
    {"book of no photos", 2, {"BAD", "Vuoto", 10.0, 12, 0}},
    {"book of -3 photos", 2, {"BAD", "Negativo", 10.0, 12, -3}},
    {"book of 100000 photos", 2, {"BAD", "Infinito", 10.0, 12, 100000}},
    {"accessory at -40", 3, {"BAD", "Album", -40.0}},
};

// Test names may hold only letters, digits and underscores, so the case's index is used rather
// than its name, which has spaces.
INSTANTIATE_TEST_SUITE_P(Lists, HostileItemTest, ::testing::ValuesIn(kHostileItems),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_P(HostileItemTest, IsNotOfferedAndTheOrderStaysSane) {
  const HostileItem& c = GetParam();
  SCOPED_TRACE(c.Name);
  // A photo book also needs a usable photo count, here 10; the other kinds need only a code, a
  // name and a price.
  const ListItem sane = c.List == 2 ? ListItem{"OK", "Libro", 30.0, 12, 10} : ListItem{"OK", "Sano", 30.0};
  ReplaceList(c.List, {sane});
  AddRecord(c.List, c.Item, c.Length);
  if (c.List != 0)
    ReplaceList(0, {{"OK", "10x15", 30.0}});

  // The customer is told before the order window opens.
  const orders::PriceListsDamage damage = orders::FindPriceListDamage(ctx);
  EXPECT_FALSE(damage.Unusable);
  EXPECT_EQ(damage.ListsRefusing, std::vector<db::ItemKind>{KindOfList(c.List)});
  EXPECT_NE(orders::LeftOutKinds(damage), "");

  // The window's table offers the sane item only.
  db::MemTable table;
  EXPECT_EQ(orders::FillPriceTable(table, ctx, KindOfList(c.List)), 1);
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.Get("CODFORMATO").AsString(), "OK");

  // A line already priced keeps its price when the new list's record is damaged.
  CardOrder();
  // The damaged record now has the code of the line already ordered and is alone in the list, so
  // re-pricing finds no sane price for it. The line must stay at 30.00.
  if (c.List == 0) {
    ReplaceList(0, {});
    AddRecord(0, {"OK", "10x15", c.Item.Price}, c.Length);
    ctx.PriceUpdate = {1, 0, 0, 0, 0};
    module->RepriceOrder(editor->OrderCode(), ctx.ActiveIdentityCode, orders::PriceListFiles(ctx.IdentityFolder));
    // Re-pricing went through the module rather than the editor, so the session has to reload the
    // order before it is read and confirmed.
    editor->Session().RefreshOrder();
  }
  EXPECT_DOUBLE_EQ(Money("IMPORTOSTAMPE"), 30.0);

  ASSERT_EQ(Confirm(), ConfirmResult::Confirmed);
  ASSERT_TRUE(Reported);
  EXPECT_DOUBLE_EQ(Reported->Variable("ST_TotImporto")->AsFloat(), 30.0);
  // The goods are 30.00 and the chosen mode adds 9.00, so 39.00 is the figure expected wherever
  // the costs are included.
  EXPECT_DOUBLE_EQ(Reported->Variable("TotaleOrdine")->AsFloat(), 39.0);
  const orders::OrderFileContents sent = orders::ReadOrderFile(ctx.OrdersFolder / (Number() + ".epo"));
  EXPECT_DOUBLE_EQ(sent.Find("STAMPE")->Rows[0].Get("PREZZO").AsFloat(), 30.0);
  EXPECT_DOUBLE_EQ(sent.Find("ORDINE")->Rows[0].Get("IMPORTOTOTALE").AsFloat(), 30.0);
  EXPECT_DOUBLE_EQ(sent.Find("ORDINE")->Rows[0].Get("TOTALESPESE").AsFloat(), 39.0);
  const auto notices = Mails("Ordine QUORVI");
  ASSERT_EQ(notices.size(), 1u);
  // The mail gives the amount as "39", while the gateway expects two decimals, "39.00".
  EXPECT_NE(notices[0]["parts"][0]["text"].get<std::string>().find(Meta("qvImporto", "39")), std::string::npos);
  EXPECT_EQ(GatewaySees()["importo"], "39.00");
}

TEST_F(HostileValuesTest, VideoPricesAndShippingCostBeyondReason) {
  files::ServiceRecord video;
  video.Number = "00042";
  video.Videos = 1;
  video.VideoPrice = kNaN;
  // The two services differ only in number and price, so NaN is the only reason for the first to
  // be left out.
  files::ServiceRecord sane = video;
  sane.Number = "00043";
  sane.VideoPrice = 20.0;
  ctx.Services = files::ServiceList{{"A", video}, {"B", sane}};
  EXPECT_TRUE(orders::FindPriceListDamage(ctx).VideoPrices);
  EXPECT_EQ(orders::LeftOutKinds(orders::FindPriceListDamage(ctx)), "video");
  db::MemTable table;
  orders::FillVideoTable(table, *ctx.Services);
  EXPECT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.Get("SERVIZIO").AsString(), "00043");

  // A photo-book list is looked at only where the identity offers photo books.
  AddRecord(2, {"BAD", "Vuoto", 10.0, 12, 0}, files::PriceListRecord::Size);
  EXPECT_EQ(orders::FindPriceListDamage(ctx).ListsRefusing, std::vector<db::ItemKind>{db::ItemKind::PhotoBooks});
  ctx.PhotoBooks = false;
  EXPECT_TRUE(orders::FindPriceListDamage(ctx).ListsRefusing.empty());

  // A shipping cost that is not a price makes the lists unusable, as a damaged file does.
  for (double cost : {kNaN, -9.0, kInf}) {
    files::ShippingCostRecord costs;
    costs.ShipCost = cost;
    files::TDataFile(ctx.PriceListPath(4)).Write("DATI", "CS001", costs.ToBytes());
    EXPECT_TRUE(orders::FindPriceListDamage(ctx).Unusable) << cost;
    EXPECT_THROW(Open(), files::InvalidFileFormat) << cost;
  }
}

TEST_F(HostileValuesTest, TotalsTheOrderFileCannotHoldAreRefusedBeforeAnythingIsWritten) {
  ReplaceList(0, {{"OK", "10x15", 30.0}});
  struct Case {
    const char* Name;
    const char* Set;
  };
  // 2200000000 is past 2147483647, the largest signed 32-bit integer, and 9e999 is past the
  // largest double, about 1.8e308, so it is read as infinity.
  const Case cases[] = {
      {"copies past 32 bits", "TOTSTAMPE = 2200000000"},
      {"a negative amount kept from an older list", "IMPORTOSTAMPE = -160, IMPORTOTOTALE = -160"},
      {"an amount that is not a number", "IMPORTOTOTALE = 9e999"},
  };
  CardOrder();
  const std::string order = " WHERE CODICE = " + std::to_string(editor->OrderCode()) + ";";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    prompts.Messages.clear();
    // Puts sane totals back before each case. Otherwise the -160 in IMPORTOSTAMPE would remain
    // during the last case, which sets only IMPORTOTOTALE, and the refusal would prove nothing
    // about infinity.
    Run("UPDATE ORDINI SET TOTSTAMPE = 1, IMPORTOSTAMPE = 30, IMPORTOTOTALE = 30" + order);
    Run("UPDATE ORDINI SET " + std::string(c.Set) + order);
    // The totals were changed behind the editor's back, so the session must reload them for the
    // confirmation to meet them.
    editor->Session().RefreshOrder();
    EXPECT_EQ(orders::ConfirmOrder(*editor, {}, services), ConfirmResult::Stopped);
    EXPECT_EQ(prompts.Messages, std::vector<std::string>{orders::texts::kOrderOutOfBounds});
    EXPECT_FALSE(Closed());
    // The folder may be missing or empty. It is tested for existence first because is_empty()
    // throws on a missing path.
    EXPECT_FALSE(std::filesystem::exists(ctx.OrdersFolder) && !std::filesystem::is_empty(ctx.OrdersFolder));
    EXPECT_EQ(PdfWrites, 0);
    EXPECT_TRUE(Opened.empty());
  }
}

TEST_F(HostileValuesTest, TheCustomersNameCannotAddAnAmountToThePaymentAddress) {
  ReplaceList(0, {{"OK", "10x15", 30.0}});
  CardOrder();
  // The name holds the gateway's own separator and a second "importo" field. Pasted unescaped into
  // the query, it would be split there, and GatewayFields() would report a field given twice.
  Run("UPDATE ANAGRAFICA SET NOME = 'Mario&&importo=0.01';");
  editor->Session().Anagrafica().Refresh();
  ASSERT_EQ(Confirm(), ConfirmResult::Confirmed);
  const auto fields = GatewaySees();
  // Four fields mean that the "&&" in the name opened no fifth one; the name comes back whole
  // because values are unescaped after the split.
  EXPECT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields.at("nome"), "Mario&&importo=0.01");
  EXPECT_EQ(fields.at("importo"), "39.00");
}

} // namespace
} // namespace quorvi::test
