#include "core/customer/FavouritesExport.h"

#include <fstream>
#include <system_error>

namespace quorvi::customer {
namespace fs = std::filesystem;

std::string DefaultExportName(const std::string& identityCode) {
  return identityCode + "_ListaFoto.csv";
}

bool ExportFavourites(const std::vector<FavouriteLine>& lines, const fs::path& file) {
  if (lines.empty())
    return true;
  fs::path temporary = file;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const FavouriteLine& line : lines)
      out << line.Checked << ';' << line.Servizio << ';' << line.Foto << "\r\n";
    if (!out.flush()) {
      out.close();
      std::error_code ec;
      fs::remove(temporary, ec);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  if (ec)
    fs::remove(temporary, ec);
  return !ec;
}

} // namespace quorvi::customer
