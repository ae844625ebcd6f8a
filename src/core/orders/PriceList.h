#pragma once
// Reading the studio's price lists: the "DATI" records of a list, the sorted table the
// selection windows show, the price of a code, the shipping cost and the preview
// pictures. A list is opened for one operation and closed; a missing list reads as empty
// and is not created.
#include "core/app/AppContext.h"
#include "core/db/MemTable.h"
#include "core/files/DataFile.h"
#include "core/files/Records.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quorvi::orders {

using Path = std::filesystem::path;

inline constexpr int kAccessoryListIndex = 3;
inline constexpr const char* kShippingCostKey = "CS001";

// Every "DATI" record in file order. Throws files::InvalidFileFormat for a damaged list.
std::vector<files::PriceListRecord> LoadPriceList(const Path& path);

// Empties the table and fills it with the list's items: CODFORMATO, FORMATO,
// DESCRIZIONE, PAGINE and FOTO (photo-book list only, else null), PREVIEW, PREZZO; the
// accessory list (index 3) has no PAGINE and FOTO. Sorted by FORMATO ignoring letter
// case, the accessory list by CODFORMATO; the first row is current.
void FillPriceTable(db::MemTable& table, const Path& path, int index);
void FillPriceTable(db::MemTable& table, const app::AppContext& context, int index);

// Prices of one list by code (letter case ignored); the list stays open while the
// reader lives, for looking up many codes.
class PriceListReader {
public:
  explicit PriceListReader(const Path& path);
  // The record's PREZZO, or -1 when the code is not in the list.
  double Price(const std::string& code) const;

private:
  mutable std::optional<files::TDataFile> File_;
};

double ReadListPrice(const Path& path, const std::string& code);

// Both 0.0 when the list or its "CS001" record is missing.
files::ShippingCostRecord ReadShippingCosts(const Path& path);

// The item's preview JPEG, inflated; nullopt when the list has none for the code (the
// window then shows its "no image" picture). A damaged stream raises files::ZlibError.
std::optional<std::vector<uint8_t>> LoadListPreview(const Path& path, const std::string& code);

} // namespace quorvi::orders
