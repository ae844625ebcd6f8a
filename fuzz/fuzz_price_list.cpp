// Feeds arbitrary bytes as a price list: every kind's table, the prices by code, the
// shipping cost and every preview through the bounded JPEG reader, as the order window
// takes them.
#include "FuzzInput.h"
#include "core/db/ItemKind.h"
#include "core/db/MemTable.h"
#include "core/files/DataFile.h"
#include "core/files/Zlib.h"
#include "core/orders/PriceList.h"
#include "core/viewer/ScaledJpegReader.h"

#include <string>
#include <system_error>

using namespace quorvi;

namespace {

void ReadAsList(const std::string& path, db::ItemKind kind) {
  db::MemTable table;
  orders::FillPriceTable(table, path, kind);
  const orders::PriceListReader prices(path);
  for (table.First(); !table.Eof(); table.Next()) {
    const std::string code = table.Get("CODFORMATO").AsString();
    const double price = prices.Price(code);
    if (price != -1.0 && !orders::IsSanePrice(price))
      __builtin_trap(); // a price the order path would take must be sane
    try {
      if (const auto jpeg = orders::LoadListPreview(path, code))
        viewer::ScaledJpegReader{}.Decode(*jpeg);
    } catch (const files::ZlibError&) {
    } catch (const viewer::JpegError&) {
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = WriteFuzzInput("list", ".lst", data, size);
  try {
    for (const db::ItemKind kind : db::kItemKinds)
      if (db::Info(kind).PriceList != db::kNoPriceList)
        ReadAsList(path, kind);
    orders::ReadShippingCosts(path);
  } catch (const files::InvalidFileFormat&) {
  } catch (const std::system_error&) {
  }
  return 0;
}
