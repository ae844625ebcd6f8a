// The customer texts of the order window's pages and when confirmation is offered.
#include "core/orders/CustomerTexts.h"

#include "OrderFixture.h"

namespace quorvi::test {
namespace {

// Changes go in as plain SQL behind the open editor, so the order is opened again before each read
// of the texts.
TEST_F(OrderFixture, CustomerTextsWithAndWithoutPhone) {
  // The test has inserted no customer row yet. The name must then be empty, not the lone space
  // that would join two empty parts.
  EXPECT_EQ(orders::ReadCustomerTexts(Open().Session().Anagrafica()).Name, "");
  Run("INSERT INTO ANAGRAFICA (NOME, COGNOME, INDIRIZZO, CAP, CITTA, PROVINCIA, NAZIONE, TELEFONO, CELLULARE, EMAIL,"
      " NOMEDEST, COGNOMEDEST, INDIRIZZODEST, CAPDEST, CITTADEST, PROVINCIADEST, NAZIONEDEST) VALUES ('Anna',"
      " 'Bianchi', 'Via Roma 1', '43100', 'Parma', 'PR', 'Italia', '0521 1', '333 2', 'anna@example.org', 'Luca',"
      " 'Neri', 'Via Po 2', '20100', 'Milano', 'MI', 'Italia');");
  orders::CustomerTexts texts = orders::ReadCustomerTexts(Open().Session().Anagrafica());
  EXPECT_EQ(texts.Name, "Anna Bianchi");
  // Street, town line, numbers and e-mail each take a line of their own, and the two numbers share
  // theirs with " - " between them.
  EXPECT_EQ(texts.PersonalData, "Via Roma 1\n43100 Parma (PR) - Italia\n0521 1 - 333 2\nanna@example.org");
  EXPECT_EQ(texts.DeliveryName, "Luca Neri");
  EXPECT_EQ(texts.DeliveryAddress, "Via Po 2\n20100 Milano (MI) - Italia");
  EXPECT_EQ(texts.Email, "anna@example.org");

  // Without the first number its separator must go too: "0521 1 - 333 2" becomes "333 2", not " -
  // 333 2".
  Run("UPDATE ANAGRAFICA SET TELEFONO = ''");
  texts = orders::ReadCustomerTexts(Open(editor->OrderCode()).Session().Anagrafica());
  EXPECT_EQ(texts.PersonalData, "Via Roma 1\n43100 Parma (PR) - Italia\n333 2\nanna@example.org");

  // What is not given is left out: no "() -" for an empty delivery address.
  Run("UPDATE ANAGRAFICA SET INDIRIZZODEST = '', CAPDEST = '', CITTADEST = '', PROVINCIADEST = '', NAZIONEDEST = ''");
  EXPECT_EQ(orders::ReadCustomerTexts(Open(editor->OrderCode()).Session().Anagrafica()).DeliveryAddress, "");
  // Postcode and province stay empty, so the town line loses its leading space and its brackets
  // but keeps the dash before the country.
  Run("UPDATE ANAGRAFICA SET INDIRIZZODEST = 'Via Po 2', CITTADEST = 'Milano', NAZIONEDEST = 'Italia'");
  EXPECT_EQ(orders::ReadCustomerTexts(Open(editor->OrderCode()).Session().Anagrafica()).DeliveryAddress,
            "Via Po 2\nMilano - Italia");
}

TEST_F(OrderFixture, ConfirmationNeedsCurrentListsUnsuspendedOrdersAndAnOpenOrder) {
  struct Case {
    bool ListsOk, Suspended, Closed, Enabled;
  };
  // The first case meets every condition and each of the others spoils just one, so a failure
  // points at the condition that was not honoured.
  for (const Case c : {Case{true, false, false, true}, Case{false, false, false, false}, Case{true, true, false, false},
                       Case{true, false, true, false}}) {
    ctx.PriceListsOk = c.ListsOk;
    ctx.OrdersSuspended = c.Suspended;
    orders::OrderEditor& order = Open();
    if (c.Closed) {
      // The SQL bypasses the session, which learns of the closing only through RefreshOrder.
      Run("UPDATE ORDINI SET CHIUSO = 1");
      order.Session().RefreshOrder();
    }
    EXPECT_EQ(order.Summary().ConfirmEnabled(), c.Enabled) << c.ListsOk << c.Suspended << c.Closed;
    // There is no WHERE, so whatever the case, no order is still open when the next round calls
    // Open().
    Run("UPDATE ORDINI SET CHIUSO = 1");
  }
}

} // namespace
} // namespace quorvi::test
