// The customer registry over a real identity database: first-run prefill, the required
// fields, the sorted list, the shipping copy, and what "Seleziona" and "Chiudi" keep.
#include "core/customer/CustomerRegistry.h"

#include "core/orders/OrderFixture.h"

#include <gtest/gtest.h>

namespace quorvi::customer {
namespace {

// Runs the registry on the fixture's database and collects its refusal texts, which the registry
// hands to a callback instead of showing them itself. A test can therefore check both the text and
// how often the customer was refused.
class CustomerRegistryTest : public test::OrderFixture {
protected:
  // The callback captures the fixture, so a registry must not outlive the test that made it.
  std::unique_ptr<CustomerRegistry> Registry() {
    return std::make_unique<CustomerRegistry>(*module, [this](const std::string& text) { Refusals.push_back(text); });
  }
  // Inserts a complete customer by plain SQL, without the registry's checks. TELEFONO and the
  // shipping columns stay NULL, which the shipping test relies on. The returned rowid is compared
  // with CurrentCode() and CODICE, so the tests need CODICE to be the table's rowid.
  int64_t AddCustomer(const std::string& first, const std::string& last, const std::string& city = "Roma") {
    db::Execute(module->Db(),
                "INSERT INTO ANAGRAFICA (NOME, COGNOME, INDIRIZZO, CAP, CITTA, PROVINCIA, NAZIONE, CELLULARE, EMAIL) "
                "VALUES (:N, :C, 'Via Roma 1', '00100', :CITY, 'RM', 'Italia', '333', 'a@b.it');",
                {{"N", first}, {"C", last}, {"CITY", city}});
    module->CommitRetaining();
    return module->Db().getLastInsertRowid();
  }
  int64_t Customers() { return Scalar("SELECT COUNT(*) FROM ANAGRAFICA").AsInteger(); }

  std::vector<std::string> Refusals;
};

// The function returns the labels the customer sees, not column names, in a fixed order that does
// not depend on the order in which values were set.
TEST(CustomerFieldsTest, MissingFieldsInTheirOrder) {
  struct Case {
    std::vector<std::pair<const char*, db::Value>> Values;
    std::vector<std::string> Missing;
  };
  const std::vector<Case> cases = {
      {{}, {"Nome", "Cognome", "Indirizzo", "Cap", "Città", "Provincia", "Nazione", "Cellulare", "Mail"}},
      {{{"NOME", "Anna"},
        {"COGNOME", "Bi"},
        {"INDIRIZZO", "Via 1"},
        {"CAP", "1"},
        {"CITTA", "X"},
        {"PROVINCIA", "RM"},
        {"NAZIONE", "Italia"},
        {"CELLULARE", "3"},
        {"EMAIL", "e"}},
       {}},
      // Blanks are no name; telephone and shipping are never asked for.
      {{{"NOME", "  "},
        {"COGNOME", "Bi"},
        {"INDIRIZZO", "Via 1"},
        {"CAP", "1"},
        {"CITTA", "X"},
        {"PROVINCIA", "RM"},
        {"NAZIONE", "Italia"},
        {"CELLULARE", "3"},
        {"EMAIL", ""}},
       {"Nome", "Mail"}},
  };
  for (const Case& c : cases) {
    std::vector<db::FieldDef> fields;
    // The table gets its columns from kCustomerFields, so every column the check may ask for
    // exists. Columns a case does not set stay without a value: the first case sets none and gets
    // all nine labels back.
    for (const CustomerField& field : kCustomerFields)
      fields.push_back({field.Column});
    db::MemTable row(fields);
    row.Open();
    ASSERT_TRUE(row.Append());
    for (const auto& [column, value] : c.Values)
      row.Set(column, value);
    EXPECT_EQ(MissingCustomerFields(row), c.Missing);
  }
  // Each missing label becomes a line of its own, with a dash before it and a line break after it,
  // the last one included.
  EXPECT_EQ(MissingFieldsText({"Indirizzo", "Città"}),
            "A T T E N Z I O N E! \n\nI dati seguenti sono necessari per poter proseguire, immetterli per "
            "continuare:\n\n- Indirizzo\n- Città\n");
}

// Checks the ends of the lists and one entry inside each. An entry lost or added before index 30
// would move "KR" away and fail the test, even with both ends unchanged.
TEST(CustomerFieldsTest, ListsAsPublished) {
  EXPECT_STREQ(kProvinces.front(), "AG");
  EXPECT_STREQ(kProvinces[30], "KR");
  EXPECT_STREQ(kProvinces.back(), "VT");
  EXPECT_STREQ(kNations[12], "Italia");
  EXPECT_STREQ(kNations.back(), "Ungheria");
}

// With an empty table and no customer code (-1), Prepare starts a new row from the first-run data.
// The row is stored only once Select accepts it.
TEST_F(CustomerRegistryTest, FirstUsePrefillsFromFirstRunAndRefusesWithoutAddress) {
  files::UserReference user;
  user.FirstName = "Mario";
  user.LastName = "Rossi";
  user.Phone = "06123";
  user.Mobile = "3331234567";
  user.Email = "mario@example.it";
  user.ServiceReference = "non usato";
  auto registry = Registry();
  registry->Prepare(-1, user);
  db::DataSet& data = registry->Data();
  EXPECT_EQ(data.State(), db::DataSetState::Insert);
  EXPECT_EQ(data.Get("NOME").AsString(), "Mario");
  EXPECT_EQ(data.Get("COGNOME").AsString(), "Rossi");
  EXPECT_EQ(data.Get("TELEFONO").AsString(), "06123");
  EXPECT_EQ(data.Get("CELLULARE").AsString(), "3331234567");
  EXPECT_EQ(data.Get("EMAIL").AsString(), "mario@example.it");
  // The first-run data holds no nation: the new row brings "Italia" itself, which is why Nazione
  // is not among the missing fields below.
  EXPECT_EQ(data.Get("NAZIONE").AsString(), "Italia");

  // A refused Select gives one text and leaves the row in Insert state with its values, so the
  // customer can fill in the rest and try again. Nothing reaches the table and there is still no
  // current code.
  EXPECT_FALSE(registry->Select());
  ASSERT_EQ(Refusals.size(), 1u);
  EXPECT_EQ(Refusals[0], MissingFieldsText({"Indirizzo", "Cap", "Città", "Provincia"}));
  EXPECT_EQ(data.State(), db::DataSetState::Insert);
  EXPECT_EQ(Customers(), 0);
  EXPECT_EQ(registry->CurrentCode(), -1);

  data.Set("INDIRIZZO", "Via Appia 3");
  data.Set("CAP", "00179");
  data.Set("CITTA", "Roma");
  data.Set("PROVINCIA", "RM");
  // The same row now passes. CurrentCode() changes from -1 to the CODICE the database gave the
  // stored row.
  ASSERT_TRUE(registry->Select());
  EXPECT_EQ(Customers(), 1);
  EXPECT_EQ(registry->CurrentCode(), Scalar("SELECT CODICE FROM ANAGRAFICA WHERE COGNOME = 'Rossi'").AsInteger());
  EXPECT_EQ(Scalar("SELECT TELEFONO FROM ANAGRAFICA").AsString(), "06123");
}

// These rules look at the content of fields that are filled, apart from the check for missing
// ones. The CAP rule depends on the nation, the mail rule does not.
TEST_F(CustomerRegistryTest, OneMailAddressAndAnItalianCapOfFiveDigits) {
  auto registry = Registry();
  registry->Prepare(-1, {});
  db::DataSet& data = registry->Data();
  for (const auto& [column, value] : std::vector<std::pair<const char*, const char*>>{{"NOME", "Anna"},
                                                                                      {"COGNOME", "Bianchi"},
                                                                                      {"INDIRIZZO", "Via Roma 1"},
                                                                                      {"CITTA", "Parma"},
                                                                                      {"PROVINCIA", "PR"},
                                                                                      {"CELLULARE", "333"}})
    data.Set(column, value);
  // Both comma and semicolon count as separators of several addresses, while a display name around
  // a single address is accepted. When both fields are wrong, the mail text comes before the CAP
  // text. "4310" fails for having four digits, and "SW1A 1AA" passes because the nation is not
  // Italia.
  const struct {
    const char* Mail;
    const char* Cap;
    const char* Nation;
    std::vector<std::string> Refused;
  } cases[] = {
      {"a@x.it, b@y.it, c@z.it", "43100", "Italia", {customer::texts::kOneMailAddress}},
      {"a@x.it;b@y.it", "43100", "Italia", {customer::texts::kOneMailAddress}},
      {"anna", "00A44x1234", "Italia", {customer::texts::kOneMailAddress, customer::texts::kFiveDigitCap}},
      {"anna@example.org", "4310", "Italia", {customer::texts::kFiveDigitCap}},
      {"anna@example.org", "SW1A 1AA", "Regno Unito", {}},
      {"Anna Bianchi <anna@example.org>", "43100", "Italia", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mail);
    // Emptied for each case, so that the comparison below sees the one text of this case's
    // refusal.
    Refusals.clear();
    data.Set("EMAIL", c.Mail);
    data.Set("CAP", c.Cap);
    data.Set("NAZIONE", c.Nation);
    const bool accepted = c.Refused.empty();
    EXPECT_EQ(customer::InvalidCustomerFields(data), c.Refused);
    // Accepted cases are not selected here, because Select would store the row that the following
    // cases still change. Refused ones may be, since a refusal leaves the row open.
    if (!accepted) {
      EXPECT_FALSE(registry->Select());
      EXPECT_EQ(Refusals, std::vector<std::string>{customer::InvalidFieldsText(c.Refused)});
    }
  }
  // The row still holds the values of the last case, which is an accepted one, so it can be stored
  // now. The count of 1 also shows that none of the refused attempts stored a row.
  ASSERT_TRUE(registry->Select());
  EXPECT_EQ(Customers(), 1);
}

// The list is sorted by surname, so the first customer is not the first one inserted.
TEST_F(CustomerRegistryTest, OpensOnTheGivenOrFirstCustomerAndNewRowsTakeTheirPlace) {
  const int64_t verdi = AddCustomer("Anna", "Verdi");
  const int64_t bianchi = AddCustomer("Luca", "Bianchi");
  {
    auto registry = Registry();
    // With -1 the registry opens on the first row of the sorted list: Bianchi, although Verdi was
    // inserted earlier. A given code wins over that order.
    registry->Prepare(-1, {});
    EXPECT_EQ(registry->CurrentCode(), bianchi);
    registry->Prepare(verdi, {});
    EXPECT_EQ(registry->CurrentCode(), verdi);

    // New leaves the nation to the registry: NAZIONE is not among the values set below, yet Select
    // accepts the row and the last check finds "Italia".
    ASSERT_TRUE(registry->New());
    db::DataSet& data = registry->Data();
    for (const auto& [column, value] : std::vector<std::pair<const char*, const char*>>{{"NOME", "Carla"},
                                                                                        {"COGNOME", "Neri"},
                                                                                        {"INDIRIZZO", "Via Po 2"},
                                                                                        {"CAP", "10100"},
                                                                                        {"CITTA", "Torino"},
                                                                                        {"PROVINCIA", "TO"},
                                                                                        {"CELLULARE", "347"},
                                                                                        {"EMAIL", "c@n.it"}})
      data.Set(column, value);
    ASSERT_TRUE(registry->Select());
    // The code is looked up by surname, since the database assigns it when the row is stored.
    // CurrentCode() must follow the new row to its sorted place and not stay on the old position.
    const int64_t neri = Scalar("SELECT CODICE FROM ANAGRAFICA WHERE COGNOME = 'Neri'").AsInteger();
    EXPECT_EQ(registry->CurrentCode(), neri);
    // Bianchi, Neri, Verdi: the new row sits in the middle after the refresh.
    EXPECT_EQ(data.CurrentIndex(), 1);
    EXPECT_EQ(data.Get("NAZIONE").AsString(), "Italia");
  }
  EXPECT_EQ(Customers(), 3);
}

// The copy changes only the open row: Close gives it up and Select writes it.
TEST_F(CustomerRegistryTest, CopyToShippingLastsOnlyWhenSelected) {
  const int64_t code = AddCustomer("Anna", "Verdi", "Milano");
  {
    auto registry = Registry();
    registry->Prepare(code, {});
    ASSERT_TRUE(CopyToShipping(registry->Data()));
    EXPECT_EQ(registry->Data().State(), db::DataSetState::Edit);
    EXPECT_EQ(registry->Data().Get("CITTADEST").AsString(), "Milano");
    registry->Close();
  }
  // AddCustomer left CITTADEST NULL, so finding NULL again shows that Close wrote nothing of the
  // copy.
  EXPECT_TRUE(Scalar("SELECT CITTADEST FROM ANAGRAFICA").IsNull());
  {
    // A new registry reads the row from the database again, so nothing of the abandoned copy can
    // help this second attempt.
    auto registry = Registry();
    registry->Prepare(code, {});
    ASSERT_TRUE(CopyToShipping(registry->Data()));
    ASSERT_TRUE(registry->Select());
    EXPECT_EQ(registry->CurrentCode(), code);
  }
  // Read by SQL, so that the check sees the stored row and not the registry's data. The seven
  // shipping columns come in the order of the expected values, and CODICE comes last to show that
  // the customer kept its code.
  db::Statement row(module->Db(), "SELECT NOMEDEST, COGNOMEDEST, INDIRIZZODEST, CAPDEST, CITTADEST, PROVINCIADEST, "
                                  "NAZIONEDEST, CODICE FROM ANAGRAFICA");
  ASSERT_TRUE(row.Step());
  const std::vector<std::string> expected = {"Anna", "Verdi", "Via Roma 1", "00100", "Milano", "RM", "Italia"};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(row.Column(i).AsString(), expected[static_cast<size_t>(i)]) << i;
  EXPECT_EQ(row.Column(7).AsInteger(), code);
}

} // namespace
} // namespace quorvi::customer
