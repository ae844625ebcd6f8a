#pragma once
// Price lists for tests, written the way the studio's tool writes them: keyed record
// files whose "DATI" records are PriceListRecord::ToBytes.
#include "core/files/DataFile.h"
#include "core/files/Records.h"
#include "core/files/Zlib.h"

#include <filesystem>
#include <string>
#include <vector>

namespace quorvi::test {

struct ListItem {
  std::string Code, Name;
  double Price = 0.0;
  int32_t Pages = 0, Photos = 0;
  int32_t WidthMm = 0, HeightMm = 0;
};

inline void WritePriceList(const std::filesystem::path& path, const std::vector<ListItem>& items) {
  files::TDataFile file(path);
  for (const auto& item : items) {
    files::PriceListRecord record;
    record.CODFORMATO = item.Code;
    record.FORMATO = item.Name;
    record.DESCRIZIONE = "Descrizione " + item.Name;
    record.PAGINE = item.Pages;
    record.FOTO = item.Photos;
    record.LARGHEZZAMM = item.WidthMm;
    record.ALTEZZAMM = item.HeightMm;
    record.PREZZO = item.Price;
    file.Write("DATI", item.Code, record.ToBytes());
  }
}

} // namespace quorvi::test
