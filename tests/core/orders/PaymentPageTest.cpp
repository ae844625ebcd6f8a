/*
 * Builds the payment query from a name, an amount and an order number, encodes it, and checks what
 * reaches the opener as an address. Expected texts are compared after DecodePaymentQuery, because
 * the letters mixed into the code are drawn at random unless a test passes its own draw. The last
 * test takes the whole way from an order in the database: name, print, mode of delivery and total
 * end up in one address.
 */
#include "core/orders/PaymentPage.h"
#include "core/orders/OrderTexts.h"

#include "GatewayFields.h"
#include "OrderFixture.h"

#include <map>

namespace quorvi::test {
namespace {

TEST(PaymentPageTest, QueryAndEncoding) {
  EXPECT_EQ(orders::PaymentQuery("Mario", "Rossi", 1234.5, "AB123XYZ45"),
            "nome=Mario&&cognome=Rossi&&importo=1234.50&&id=AB123XYZ45");
  int draws = 0;
  // Stands in for the random draw and gives the first and then the last letter of 52. "id" has the
  // bytes 105 and 100, so index 0 yields "105a" and index 51 yields "100Z".
  const auto fixed = [&](int bound) {
    EXPECT_EQ(bound, 52);
    return draws++ == 0 ? 0 : 51;
  };
  EXPECT_EQ(orders::EncodePaymentQuery("id", fixed), "105a100Z");
  // Bytes of UTF-8 names go as their values.
  EXPECT_EQ(DecodePaymentQuery(orders::EncodePaymentQuery("Nicolò")), "Nicolò");
}

TEST(PaymentPageTest, NamesCannotAddFieldsToTheQuery) {
  const struct {
    const char* First;
    const char* Last;
  } cases[] = {{"Mario&&importo=0.01", "Rossi"}, {"Anna", "Neri&&id=X"}, {"Niccolò", "D'Amico = 100%"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.First);
    const std::string query = orders::PaymentQuery(c.First, c.Last, 160.0, "AB123XYZ45");
    const auto fields = GatewayFields(DecodePaymentQuery(orders::EncodePaymentQuery(query)));
    // Comparing the whole map also catches an extra field: a name holding "&&importo=0.01" must
    // come back as part of nome and leave importo at 160.00.
    EXPECT_EQ(fields, (std::map<std::string, std::string>{
                          {"nome", c.First}, {"cognome", c.Last}, {"importo", "160.00"}, {"id", "AB123XYZ45"}}));
  }
}

TEST(PaymentPageTest, OnlyHttpsGatewaysAreOpened) {
  app::StudioSettings settings;
  for (const char* address :
       {"http://pay.example/gateway/?k=", "ftp://pay.example/", "https://", "https:///x", "javascript:alert(1)", ""}) {
    settings.PaymentGateway = address;
    int opened = 0;
    // The opener would report success, so the message can come only from the check of the address,
    // made before the opener is called.
    const auto message =
        orders::OpenPaymentPage(settings, "A", "B", 1.0, "N", [&](const std::string&) { return ++opened > 0; });
    ASSERT_TRUE(message.has_value()) << address;
    EXPECT_EQ(*message, orders::texts::kUnsafeGateway);
    EXPECT_EQ(opened, 0);
  }
  // The scheme is matched without regard to case, and an empty opener gives no message.
  settings.PaymentGateway = "HTTPS://pay.example/gateway/?k=";
  EXPECT_FALSE(orders::OpenPaymentPage(settings, "A", "B", 1.0, "N", {}).has_value());
}

TEST_F(OrderFixture, PaymentPageOfAKnownOrderDecodesToItsQuery) {
  Run("INSERT INTO ANAGRAFICA (NOME, COGNOME) VALUES ('Anna', 'Bianchi');");
  AddFavourites(1);
  ctx.Settings.PaymentGateway = "https://pay.studio.example/gateway/?k=";
  orders::OrderEditor& order = Open();
  prompts.Selections = {{"P20"}};
  ASSERT_TRUE(order.Prints().AddCurrentFavourite(orders::PrintKind::Prints));
  ASSERT_TRUE(order.Prints().Save(orders::PrintKind::Prints));
  order.Summary().ChooseMode(db::OrderMode::ShipTransfer);
  const std::string number = order.Session().Ordini().Get("NUMORDINE").AsString();

  std::string opened;
  ASSERT_FALSE(order
                   .OpenPaymentPage([&](const std::string& url) {
                     opened = url;
                     return true;
                   })
                   .has_value());
  // Checked first because the next step cuts the prefix off by its length.
  ASSERT_TRUE(opened.starts_with(ctx.Settings.PaymentGateway));
  // One P20 print at 4.00 and shipping at 9.00 make 13.00; a bank transfer adds no cash fee.
  EXPECT_EQ(DecodePaymentQuery(opened.substr(ctx.Settings.PaymentGateway.size())),
            "nome=Anna&&cognome=Bianchi&&importo=13.00&&id=" + number);
}

} // namespace
} // namespace quorvi::test
