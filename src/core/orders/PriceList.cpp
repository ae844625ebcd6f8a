/*
 * Reads price list files and turns their fixed-size records into table rows, single prices,
 * shipping costs and damage reports. A record passes a check of its length and price before it is
 * offered, and one that fails is counted rather than shown. Missing lists count as empty
 * throughout, whereas a file that cannot be read as a list raises an exception that
 * FindPriceListDamage turns into a flag. The table, the lookups and the damage report share the
 * same price limits, so they agree on what is acceptable.
 */
#include "core/orders/PriceList.h"

#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/files/Settings.h"
#include "core/files/Zlib.h"

#include <cmath>
#include <memory>

namespace quorvi::orders {
namespace {

using db::FieldKind;
using db::Value;

constexpr const char* kItemsSection = "DATI";
constexpr const char* kImagesSection = "IMAGE";

// A list that does not exist is read as empty rather than created.
std::optional<files::TDataFile> OpenList(const Path& path) {
  // The error code overload keeps a failed file check from throwing; such a path is treated like a
  // missing list.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec))
    return std::nullopt;
  return std::optional<files::TDataFile>(std::in_place, path, true);
}

// FillPriceTable relies on this difference: it tests for the pages field to learn whether the
// table has the photo-book columns.
std::vector<db::FieldDef> TableFields(db::ItemKind kind) {
  if (kind == db::ItemKind::Accessories)
    return {{db::col::kCodFormato},
            {db::col::kFormato},
            {db::col::kDescrizione},
            {kPreviewField, FieldKind::Boolean},
            {db::col::kPrezzo, FieldKind::Float}};
  return {{db::col::kCodFormato},
          {db::col::kFormato},
          {db::col::kDescrizione},
          {kPagesField, FieldKind::Integer},
          {db::col::kFoto, FieldKind::Integer},
          {kPreviewField, FieldKind::Boolean},
          {db::col::kPrezzo, FieldKind::Money}};
}

} // namespace

// Both ends are included: 0.0 and 100000.0 pass, while -0.01, infinity and NaN do not.
bool IsSanePrice(double price) {
  return std::isfinite(price) && price >= 0.0 && price <= kMaxItemPrice;
}

Path PriceListPath(const app::AppContext& context, db::ItemKind kind) {
  return context.PriceListPath(db::PriceListOf(kind));
}

// The length is tested first because callers decode from a zero-filled buffer, where the missing
// end of a short record would look like real zeros. The photo count matters for photo books alone.
bool IsOfferable(const files::PriceListRecord& record, size_t length, db::ItemKind kind) {
  if (length != files::PriceListRecord::Size || !IsSanePrice(record.PREZZO))
    return false;
  return kind != db::ItemKind::PhotoBooks || (record.FOTO >= 1 && record.FOTO <= kMaxBookPhotos);
}

PriceListItems LoadPriceList(const Path& path, db::ItemKind kind) {
  PriceListItems items;
  std::optional<files::TDataFile> file = OpenList(path);
  if (!file || file->Count() == 0)
    return items;
  for (const auto& key : file->ListKeys(kItemsSection)) {
    std::array<uint8_t, files::PriceListRecord::Size> raw{};
    const int length = file->Read(kItemsSection, key, raw);
    // A negative length means that nothing was read for the key; it is skipped without being
    // counted as refused.
    if (length < 0)
      continue;
    files::PriceListRecord record = files::PriceListRecord::FromBytes(raw);
    if (IsOfferable(record, static_cast<size_t>(length), kind))
      items.Offered.push_back(std::move(record));
    else
      ++items.Refused;
  }
  return items;
}

int FillPriceTable(db::MemTable& table, const Path& path, db::ItemKind kind) {
  // Loaded before the table is touched, so an exception from a damaged list leaves the old rows in
  // place and the controls enabled.
  const PriceListItems list = LoadPriceList(path, kind);
  const std::vector<files::PriceListRecord>& items = list.Offered;
  table.DisableControls();
  table.DefineFields(TableFields(kind));
  table.Open();
  const bool photoBooks = kind == db::ItemKind::PhotoBooks;
  for (const auto& item : items) {
    table.Append();
    table.Set(db::col::kCodFormato, item.CODFORMATO);
    table.Set(db::col::kFormato, item.FORMATO);
    table.Set(db::col::kDescrizione, item.DESCRIZIONE);
    if (table.HasField(kPagesField)) {
      // Lists other than photo books get null here rather than whatever number their record holds.
      table.Set(kPagesField, photoBooks ? Value(item.PAGINE) : Value());
      table.Set(db::col::kFoto, photoBooks ? Value(item.FOTO) : Value());
    }
    table.Set(kPreviewField, item.PREVIEW != 0);
    table.Set(db::col::kPrezzo, item.PREZZO);
    table.Post();
  }
  table.SortOnFields({kind == db::ItemKind::Accessories ? db::col::kCodFormato : db::col::kFormato});
  table.EnableControls();
  return list.Refused;
}

int FillPriceTable(db::MemTable& table, const app::AppContext& context, db::ItemKind kind) {
  return FillPriceTable(table, PriceListPath(context, kind), kind);
}

PriceListReader::PriceListReader(const Path& path) : File_(OpenList(path)) {}

// The result -1 cannot be mistaken for a price, since IsSanePrice refuses negative values. Callers
// must test for it before calculating.
double PriceListReader::Price(const std::string& code) const {
  if (!File_)
    return -1.0;
  std::array<uint8_t, files::PriceListRecord::Size> raw{};
  const int length = File_->Read(kItemsSection, code, raw);
  if (length != static_cast<int>(raw.size()))
    return -1.0;
  const double price = files::PriceListRecord::FromBytes(raw).PREZZO;
  return IsSanePrice(price) ? price : -1.0;
}

double ReadListPrice(const Path& path, const std::string& code) {
  return PriceListReader(path).Price(code);
}

db::PriceListOpener PriceListFiles(const Path& identityFolder) {
  return [identityFolder](const std::string& identityCode, db::ItemKind kind) -> db::ListPrices {
    // The lookup shares ownership of the reader, so the file stays open until the last copy of the
    // returned function is gone. The folder is captured by value and may go out of scope in the
    // caller.
    auto reader = std::make_shared<const PriceListReader>(
        files::PriceListPath(identityFolder, identityCode, db::PriceListOf(kind)));
    return [reader](const std::string& code) { return reader->Price(code); };
  };
}

files::ShippingCostRecord ReadShippingCosts(const Path& path) {
  std::optional<files::TDataFile> file = OpenList(path);
  std::array<uint8_t, files::ShippingCostRecord::Size> raw{};
  if (!file || file->Read(kItemsSection, kShippingCostKey, raw) < 0)
    return {};
  files::ShippingCostRecord costs = files::ShippingCostRecord::FromBytes(raw);
  // A bad cost raises an error instead of falling back to 0.0, which would look like a missing
  // list and charge no shipping.
  if (!IsSanePrice(costs.ShipCost))
    throw files::InvalidFileFormat("Il listino delle spese di spedizione è danneggiato.");
  return costs;
}

PriceListsDamage FindPriceListDamage(const app::AppContext& context) {
  PriceListsDamage damage;
  try {
    // Called just for the exception it may throw; the costs are not used. Any such exception ends
    // the loop over the lists as well, so with Unusable set ListsRefusing may be incomplete. The
    // video prices are still checked.
    ReadShippingCosts(context.PriceListPath(files::kSharedList));
    for (const db::ItemKind kind : db::kListedKinds)
      // An identity without photo books never shows that list.
      if ((kind != db::ItemKind::PhotoBooks || context.PhotoBooks) &&
          LoadPriceList(PriceListPath(context, kind), kind).Refused > 0)
        damage.ListsRefusing.push_back(kind);
  } catch (const files::InvalidFileFormat&) {
    damage.Unusable = true;
  }
  if (context.Services)
    for (const auto& [key, service] : *context.Services)
      if (service.Videos && !IsSanePrice(service.VideoPrice))
        damage.VideoPrices = true;
  return damage;
}

// Refused print and photo-book lists give "formati di stampa, foto libri"; video comes last, and
// the text is empty when nothing was left out.
std::string LeftOutKinds(const PriceListsDamage& damage) {
  const auto name = [](db::ItemKind kind) {
    switch (kind) {
    case db::ItemKind::Prints: return "formati di stampa";
    case db::ItemKind::Special: return "prodotti speciali";
    case db::ItemKind::PhotoBooks: return "foto libri";
    default: return "accessori";
    }
  };
  std::string text;
  const auto add = [&text](const char* kind) { text += (text.empty() ? "" : ", ") + std::string(kind); };
  for (const db::ItemKind kind : damage.ListsRefusing)
    add(name(kind));
  if (damage.VideoPrices)
    add("video");
  return text;
}

std::optional<std::vector<uint8_t>> LoadListPreview(const Path& path, const std::string& code) {
  std::optional<files::TDataFile> file = OpenList(path);
  if (!file)
    return std::nullopt;
  std::optional<std::vector<uint8_t>> stream = file->ReadStream(kImagesSection, code);
  if (!stream)
    return std::nullopt;
  // The picture is stored compressed, so the raw stream cannot be shown as it is.
  return files::Inflate(*stream);
}

} // namespace quorvi::orders
