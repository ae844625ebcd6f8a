#include "core/orders/CustomerTexts.h"

#include "core/orders/OrderTexts.h"

namespace quorvi::orders {
namespace {

// "street\nCAP town (province) - nation", leaving out what is not given, so that an
// empty address reads empty rather than "() -".
std::string AddressText(const std::string& street, const std::string& cap, const std::string& town,
                        const std::string& province, const std::string& nation) {
  std::string place = cap;
  const auto add = [&place](const std::string& part, const std::string& separator) {
    if (!part.empty())
      place += (place.empty() ? "" : separator) + part;
  };
  add(town, " ");
  if (!province.empty())
    add("(" + province + ")", " ");
  add(nation, " - ");
  if (street.empty() || place.empty())
    return street + place;
  return street + "\n" + place;
}

} // namespace

CustomerTexts ReadCustomerTexts(const db::RowSet& customer) {
  if (!customer.Active() || customer.IsEmpty())
    return {};
  auto field = [&customer](const char* name) { return customer.Get(name).AsString(); };
  const std::string phone = field("TELEFONO");
  CustomerTexts texts;
  texts.Name = field("NOME") + " " + field("COGNOME");
  texts.PersonalData =
      AddressText(field("INDIRIZZO"), field("CAP"), field("CITTA"), field("PROVINCIA"), field("NAZIONE")) +
      texts::FormatText("\n%s%s\n%s", {phone.empty() ? "" : phone + " - ", field("CELLULARE"), field("EMAIL")});
  texts.DeliveryName = field("NOMEDEST") + " " + field("COGNOMEDEST");
  texts.DeliveryAddress = AddressText(field("INDIRIZZODEST"), field("CAPDEST"), field("CITTADEST"),
                                      field("PROVINCIADEST"), field("NAZIONEDEST"));
  texts.Email = field("EMAIL");
  return texts;
}

} // namespace quorvi::orders
