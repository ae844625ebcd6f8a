#pragma once
// The kinds of goods an order holds, and what each kind is in the database and in the
// studio's price lists. Every table of kinds is indexed by ItemKind, never by a number
// of its own.
#include "core/files/Settings.h"

#include <array>
#include <cstddef>

namespace quorvi::db {

// In the order of the order window's pages.
enum class ItemKind { Prints, PhotoBooks, PhotoLists, Special, Videos, Accessories };

inline constexpr std::array<ItemKind, 6> kItemKinds = {ItemKind::Prints,  ItemKind::PhotoBooks, ItemKind::PhotoLists,
                                                       ItemKind::Special, ItemKind::Videos,     ItemKind::Accessories};

inline constexpr int kNoPriceList = -1;

struct ItemKindInfo {
  const char* Table;        // the order's lines of the kind
  const char* CodeColumn;   // the line's price-list code; nullptr: not priced from a list
  const char* CountColumn;  // ORDINI's count of the kind
  const char* AmountColumn; // ORDINI's amount of the kind; nullptr: the kind has no amount
  int PriceList;            // files::kPrintsList and the others, or kNoPriceList
  const char* Caption;      // as the order history names the kind
};

inline constexpr std::array<ItemKindInfo, 6> kItemKindInfo = {{
    {"STAMPE", "CODFORMATO", "TOTSTAMPE", "IMPORTOSTAMPE", files::kPrintsList, "Stampe"},
    {"FOTOLIBRI", "MODNUMBER", "TOTFOTOLIBRI", "IMPORTOLIBRI", files::kPhotoBookList, "Foto Libri"},
    {"LISTAFOTO", nullptr, "TOTLISTA", nullptr, kNoPriceList, "Liste"},
    {"SPECIAL", "CODFORMATO", "TOTSPECIALI", "IMPORTOSPECIALI", files::kSpecialList, "Stampe Speciali"},
    {"VIDEO", nullptr, "TOTVIDEO", "IMPORTOVIDEO", kNoPriceList, "Video"},
    {"ACCESSORI", "CODACCESSORIO", "TOTACCESSORI", "IMPORTOACCESSORI", files::kAccessoryList, "Accessori"},
}};

constexpr const ItemKindInfo& Info(ItemKind kind) {
  return kItemKindInfo[static_cast<std::size_t>(kind)];
}

constexpr int PriceListOf(ItemKind kind) {
  return Info(kind).PriceList;
}

// The kinds priced from the studio's lists, in the lists' own order (ST, SP, FL, AC).
inline constexpr std::array<ItemKind, 4> kListedKinds = {ItemKind::Prints, ItemKind::Special, ItemKind::PhotoBooks,
                                                         ItemKind::Accessories};

} // namespace quorvi::db
