#pragma once
// The favourites list exported as a CSV file: one line per favourite, "CHECKED;SERVIZIO;FOTO",
// lines ended by CR LF.
#include <filesystem>
#include <string>
#include <vector>

namespace quorvi::customer {

struct FavouriteLine {
  int Checked = 0;
  std::string Servizio, Foto;
};

// The file name the save dialog proposes.
std::string DefaultExportName(const std::string& identityCode);

// Replaces the file whole (files::WriteFileAtomically); an empty list
// writes no file. False when the disk refuses the file (an existing one is kept).
bool ExportFavourites(const std::vector<FavouriteLine>& lines, const std::filesystem::path& file);

} // namespace quorvi::customer
