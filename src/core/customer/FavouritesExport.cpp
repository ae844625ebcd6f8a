/*
 * Turns the favourites into CSV text built whole in memory, then hands it over in a single write;
 * for the code AB12 the proposed name is AB12_ListaFoto.csv.
 */
#include "core/customer/FavouritesExport.h"

#include "core/files/AtomicWrite.h"

namespace quorvi::customer {

std::string DefaultExportName(const std::string& identityCode) {
  return identityCode + "_ListaFoto.csv";
}

bool ExportFavourites(const std::vector<FavouriteLine>& lines, const std::filesystem::path& file) {
  if (lines.empty())
    return true;
  std::string text;
  for (const FavouriteLine& line : lines)
    text += std::to_string(line.Checked) + ';' + line.Servizio + ';' + line.Foto + "\r\n";
  return files::WriteFileAtomically(file, text);
}

} // namespace quorvi::customer
