#pragma once
// The order's customer as the general-data and summary pages show it: the name, the
// personal data, the delivery name and address, from a row of ANAGRAFICA.
#include "core/db/RowSet.h"

#include <string>

namespace quorvi::orders {

struct CustomerTexts {
  std::string Name;            // NOME COGNOME
  std::string PersonalData;    // address, town, phones and e-mail on four lines
  std::string DeliveryName;    // NOMEDEST COGNOMEDEST
  std::string DeliveryAddress; // the delivery address on two lines
  std::string Email;
};

// All empty when the set has no row.
CustomerTexts ReadCustomerTexts(const db::RowSet& customer);

} // namespace quorvi::orders
