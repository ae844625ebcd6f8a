#pragma once
// The page "Conferma Ordine" (ConfermaOrdine.html), compiled into the program. "%s" marks
// the slots of the order's values, "{{studio.*}}" the studio's texts from the settings.
#include <string_view>

namespace quorvi::net {

std::string_view OrderReceiptResource();

} // namespace quorvi::net
