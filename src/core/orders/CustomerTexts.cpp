/*
 * Turns the customer's row into display strings. ReadCustomerTexts reads the columns as text
 * through one small lambda and passes the home and the delivery address through the same
 * AddressText, so both follow one layout. The row is only read, never changed.
 */
#include "core/orders/CustomerTexts.h"

#include "core/db/CustomerColumns.h"
#include "core/orders/OrderTexts.h"

namespace quorvi::orders {
namespace {

// "street\nCAP town (province) - nation", leaving out what is not given, so that an
// empty address reads empty rather than "() -".
std::string AddressText(const std::string& street, const std::string& cap, const std::string& town,
                        const std::string& province, const std::string& nation) {
  std::string place = cap;
  // The separator is left out while `place` is still empty, so a missing first part leaves no
  // stray space or dash: no CAP, "Roma" and "Italia" give "Roma - Italia".
  const auto add = [&place](const std::string& part, const std::string& separator) {
    if (!part.empty())
      place += (place.empty() ? "" : separator) + part;
  };
  add(town, " ");
  if (!province.empty())
    add("(" + province + ")", " ");
  add(nation, " - ");
  // The line break belongs between two non-empty halves; with one missing, the other stands alone.
  if (street.empty() || place.empty())
    return street + place;
  return street + "\n" + place;
}

} // namespace

CustomerTexts ReadCustomerTexts(const db::RowSet& customer) {
  if (!customer.Active() || customer.IsEmpty())
    return {};
  auto field = [&customer](const char* name) { return customer.Get(name).AsString(); };
  const std::string phone = field(db::col::kTelefono);
  CustomerTexts texts;
  texts.Name = field(db::col::kNome) + " " + field(db::col::kCognome);
  // The phone brings its own " - ", so a customer with only a mobile number gets no leading dash.
  texts.PersonalData = AddressText(field(db::col::kIndirizzo), field(db::col::kCap), field(db::col::kCitta),
                                   field(db::col::kProvincia), field(db::col::kNazione)) +
                       texts::FormatText("\n%s%s\n%s", {phone.empty() ? "" : phone + " - ", field(db::col::kCellulare),
                                                        field(db::col::kEmail)});
  texts.DeliveryName = field(db::col::kNomeDest) + " " + field(db::col::kCognomeDest);
  texts.DeliveryAddress =
      AddressText(field(db::col::kIndirizzoDest), field(db::col::kCapDest), field(db::col::kCittaDest),
                  field(db::col::kProvinciaDest), field(db::col::kNazioneDest));
  texts.Email = field(db::col::kEmail);
  return texts;
}

} // namespace quorvi::orders
