#pragma once
// Reading the studio's price lists: the "DATI" records of a list, the sorted table the
// selection windows show, the price of a code, the shipping cost and the preview
// pictures. A list is opened for one operation and closed; a missing list reads as empty
// and is not created.
#include "core/app/AppContext.h"
#include "core/db/ItemKind.h"
#include "core/db/MemTable.h"
#include "core/db/PriceListOpener.h"
#include "core/files/DataFile.h"
#include "core/files/Records.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvi::orders {

using Path = std::filesystem::path;

// The fields of a price table that no order line has; the others are named after the
// line columns they fill (db::col::kCodFormato, kFormato, kDescrizione, kFoto, kPrezzo).
inline constexpr const char* kPagesField = "PAGINE";
inline constexpr const char* kPreviewField = "PREVIEW";

inline constexpr const char* kShippingCostKey = "CS001";

// Bounds of what a list may ask: the studio's lists come from its server like any other
// outside input, and a price or a photo count beyond these is a damaged record.
inline constexpr double kMaxItemPrice = 100000.0;
inline constexpr int32_t kMaxBookPhotos = 1000;

// A price the program takes from a list or a service: finite, not negative, at most
// kMaxItemPrice.
bool IsSanePrice(double price);

// The active identity's list of a listed kind.
Path PriceListPath(const app::AppContext& context, db::ItemKind kind);

// Whether a record of the kind's list, `length` bytes as stored, may be offered: whole,
// its price sane and, for a photo-book model, its photo count between 1 and
// kMaxBookPhotos.
bool IsOfferable(const files::PriceListRecord& record, size_t length, db::ItemKind kind);

struct PriceListItems {
  std::vector<files::PriceListRecord> Offered; // in file order
  int Refused = 0;                             // damaged records left out
};

// The "DATI" records of the kind's list. Throws files::InvalidFileFormat for a damaged list.
PriceListItems LoadPriceList(const Path& path, db::ItemKind kind);

// Empties the table and fills it with the list's items: CODFORMATO, FORMATO,
// DESCRIZIONE, PAGINE and FOTO (photo-book list only, else null), PREVIEW, PREZZO; the
// accessory list has no PAGINE and FOTO. Sorted by FORMATO ignoring letter
// case, the accessory list by CODFORMATO; the first row is current. Records that are not
// offerable are left out; returns their number.
int FillPriceTable(db::MemTable& table, const Path& path, db::ItemKind kind);
int FillPriceTable(db::MemTable& table, const app::AppContext& context, db::ItemKind kind);

// Prices of one list by code (letter case ignored); the list stays open while the
// reader lives, for looking up many codes.
class PriceListReader {
public:
  explicit PriceListReader(const Path& path);
  // The record's PREZZO, or -1 when the code is not in the list or its record is cut
  // short or priced beyond reason.
  double Price(const std::string& code) const;

private:
  mutable std::optional<files::TDataFile> File_;
};

double ReadListPrice(const Path& path, const std::string& code);

// The lists of the identities in `identityFolder`, for re-pricing their open orders.
db::PriceListOpener PriceListFiles(const Path& identityFolder);

// Both 0.0 when the list or its "CS001" record is missing; a shipping cost that is not a
// sane price raises files::InvalidFileFormat, as a damaged list does.
files::ShippingCostRecord ReadShippingCosts(const Path& path);

// What a look over the active identity's lists and its services' video prices found
// before the order window opens.
struct PriceListsDamage {
  bool Unusable = false;                   // a list that cannot be read, or a bad shipping cost
  std::vector<db::ItemKind> ListsRefusing; // the lists with records left out
  bool VideoPrices = false;                // a service whose video price is not sane
  bool ItemsLeftOut() const { return !ListsRefusing.empty() || VideoPrices; }
};
PriceListsDamage FindPriceListDamage(const app::AppContext& context);
// The kinds of goods with items left out, as the customer names them ("accessori, video").
std::string LeftOutKinds(const PriceListsDamage& damage);

// The item's preview JPEG, inflated; nullopt when the list has none for the code (the
// window then shows its "no image" picture). A damaged stream raises files::ZlibError.
std::optional<std::vector<uint8_t>> LoadListPreview(const Path& path, const std::string& code);

} // namespace quorvi::orders
