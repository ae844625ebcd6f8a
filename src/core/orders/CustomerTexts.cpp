#include "core/orders/CustomerTexts.h"

#include "core/orders/OrderTexts.h"

namespace quorvi::orders {

CustomerTexts ReadCustomerTexts(const db::RowSet& customer) {
  if (!customer.Active() || customer.IsEmpty())
    return {};
  auto field = [&customer](const char* name) { return customer.Get(name).AsString(); };
  const std::string phone = field("TELEFONO");
  CustomerTexts texts;
  texts.Name = field("NOME") + " " + field("COGNOME");
  texts.PersonalData =
      texts::FormatText("%s\n%s %s (%s) - %s\n%s%s\n%s",
                        {field("INDIRIZZO"), field("CAP"), field("CITTA"), field("PROVINCIA"), field("NAZIONE"),
                         phone.empty() ? "" : phone + " - ", field("CELLULARE"), field("EMAIL")});
  texts.DeliveryName = field("NOMEDEST") + " " + field("COGNOMEDEST");
  texts.DeliveryAddress =
      texts::FormatText("%s\n%s %s (%s) - %s", {field("INDIRIZZODEST"), field("CAPDEST"), field("CITTADEST"),
                                                field("PROVINCIADEST"), field("NAZIONEDEST")});
  texts.Email = field("EMAIL");
  return texts;
}

} // namespace quorvi::orders
