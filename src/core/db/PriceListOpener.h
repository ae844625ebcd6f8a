#pragma once
// How the database module reads price lists it does not own: the caller opens them.
#include "core/db/ItemKind.h"

#include <functional>
#include <string>

namespace quorvi::db {

// The prices of one price list by code: -1 for a code it does not price.
using ListPrices = std::function<double(const std::string& code)>;
// Opens the list of a listed kind of an identity for looking up many codes; throws
// files::InvalidFileFormat for a damaged list.
using PriceListOpener = std::function<ListPrices(const std::string& identityCode, ItemKind kind)>;

} // namespace quorvi::db
