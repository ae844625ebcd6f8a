#pragma once
// The kinds of goods an order holds, and what each kind is in the database and in the
// studio's price lists. Every table of kinds is indexed by ItemKind, never by a number
// of its own.
#include "core/db/OrderColumns.h"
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
    {"STAMPE", col::kCodFormato, col::kTotStampe, col::kImportoStampe, files::kPrintsList, "Stampe"},
    {"FOTOLIBRI", col::kModNumber, col::kTotFotoLibri, col::kImportoLibri, files::kPhotoBookList, "Foto Libri"},
    {"LISTAFOTO", nullptr, col::kTotLista, nullptr, kNoPriceList, "Liste"},
    {"SPECIAL", col::kCodFormato, col::kTotSpeciali, col::kImportoSpeciali, files::kSpecialList, "Stampe Speciali"},
    {"VIDEO", nullptr, col::kTotVideo, col::kImportoVideo, kNoPriceList, "Video"},
    {"ACCESSORI", col::kCodAccessorio, col::kTotAccessori, col::kImportoAccessori, files::kAccessoryList, "Accessori"},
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
