// Readiness, delivery modes and the card threshold.
#include "core/orders/Money.h"
#include "core/orders/OrderTexts.h"

#include "OrderFixture.h"

namespace quorvi::test {
namespace {

// The two accessories sit on either side of the card threshold. ShopCard is asked for in both
// passes, yet mode 1 must remain after A24 while A25 stores 4, so the refusal has to happen in
// ChooseMode and not just show in CardModesEnabled.
TEST_F(OrderFixture, CardModesFrom25EuroWithFallBackToMode1) {
  struct Case {
    const char* Accessory;
    bool Enabled;
    int ModeAfter;
  };
  for (const Case c : {Case{"A24", false, 1}, Case{"A25", true, 4}}) {
    SCOPED_TRACE(c.Accessory);
    orders::OrderEditor& order = Open();
    order.Accessories().Table().Locate("CODFORMATO", db::Value(c.Accessory));
    ASSERT_TRUE(order.Accessories().AddHighlighted());
    EXPECT_EQ(order.Summary().CardModesEnabled(), c.Enabled);
    order.Summary().ChooseMode(db::OrderMode::ShopCard);
    EXPECT_EQ(Count("ORDERMODE"), c.ModeAfter);
    // The row and the session's state are read separately, so a mode that reaches one and not the
    // other fails.
    EXPECT_EQ(order.Session().State().FormOrderMode.Stored(), c.ModeAfter);
    // Has no WHERE, so the order of this pass is closed before the next pass calls Open() again.
    Run("UPDATE ORDINI SET CHIUSO = 1");
  }
}

TEST_F(OrderFixture, DroppingBelowTheThresholdFallsBackAndReopeningFollowsTheShippingCost) {
  orders::OrderEditor& order = Open();
  order.Accessories().Table().Locate("CODFORMATO", db::Value("A25"));
  ASSERT_TRUE(order.Accessories().AddHighlighted());
  order.Summary().ChooseMode(db::OrderMode::ShipCard);
  EXPECT_DOUBLE_EQ(Money("TOTALESPESE"), 34.0);
  // No ChooseMode call follows, so Remove itself must fall back to mode 1, clear the shipping cost
  // and hide the address.
  ASSERT_TRUE(order.Accessories().Remove());
  EXPECT_EQ(Count("ORDERMODE"), 1);
  EXPECT_DOUBLE_EQ(Money("SHIPPINGCOST"), 0.0);
  EXPECT_FALSE(order.Summary().DeliveryAddressShown());

  order.Summary().ChooseMode(db::OrderMode::ShipTransfer);
  // The new cost is written after ShipTransfer was chosen, so the 11.5 below shows that reopening
  // the order looks the cost up afresh.
  files::TDataFile shared(ctx.PriceListPath(4));
  files::ShippingCostRecord cost;
  cost.ShipCost = 11.5;
  shared.Write("DATI", "CS001", cost.ToBytes());
  Open(order.OrderCode());
  EXPECT_DOUBLE_EQ(Money("SHIPPINGCOST"), 11.5);
  EXPECT_TRUE(editor->Summary().DeliveryAddressShown());
}

TEST_F(OrderFixture, CashOnDeliveryFeeIsASetting) {
  // Set before the order is opened. The total of 15.5 below is this 6.5 plus 9 for shipping.
  ctx.Settings.CashOnDeliveryFee = 6.5;
  Open().Summary().ChooseMode(db::OrderMode::ShipCashOnDelivery);
  EXPECT_DOUBLE_EQ(Money("PAYCASH"), 6.5);
  EXPECT_DOUBLE_EQ(Money("TOTALESPESE"), 15.5);
  EXPECT_EQ(orders::ModeDescription(db::OrderMode::ShipCashOnDelivery, 9.0, 6.5),
            "Spedizione tramite corriere o servizio postale. Costo della spedizione € 9,00\nIl pagamento sarà "
            "effettuato al corriere all'atto della consegna. Costo Contrassegno: € 6,50");
}

TEST_F(OrderFixture, ReadinessOfEachKind) {
  orders::OrderEditor& order = Open();
  // Taken once and read before and after AddHighlighted, so the same reference has to show the
  // change.
  db::DataSet& row = order.Session().Ordini();
  EXPECT_EQ(orders::PrintsReadiness(row).Text, "Nessuna foto selezionata");
  EXPECT_EQ(orders::SpecialReadiness(row).Text, "Nessuna foto selezionata");
  EXPECT_EQ(orders::VideoReadiness(row).Text, "Nessun video in ordine");
  EXPECT_EQ(orders::AccessoryReadiness(row).Text, "Nessun accessorio in ordine");
  ASSERT_TRUE(order.Accessories().AddHighlighted());
  EXPECT_TRUE(orders::AccessoryReadiness(row).Ready);
  EXPECT_EQ(orders::AccessoryReadiness(row).Text, "Pronto");
  EXPECT_EQ(order.Summary().MailNoticeLine(), "una mail di conferma con le indicazioni per effettuare il pagamento.");
}

} // namespace
} // namespace quorvi::test
