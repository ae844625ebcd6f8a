#pragma once
// Price lists the studio publishes in its "quorvi/" area: the four lists of an identity
// (<code>ST/SP/FL/AC.lst: one 491-byte record per item in section "DATI", an optional
// zlib-compressed JPEG per item in section "IMAGE") and the shared "qrvlstcs.lst"
// carrying the shipping cost as "DATI"/"CS001".
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorvi::studio {

struct PriceItem {
  std::string Code, Name, Description;
  int Pages = 0, Photos = 0;     // photo books only
  int WidthMm = 0, HeightMm = 0; // prints and special formats; 0: no size, no framing
  double Price = 0.0;
  std::vector<uint8_t> PreviewJpeg; // empty: no picture
};

inline constexpr int kPriceListPreviewSide = 600;

// "ST", "SP", "FL" or "AC" to 0..3; throws ToolError for anything else.
int PriceListIndex(const std::string& kind);

// Checks the items and writes <quorviFolder>/<identityCode><kind>.lst whole.
std::filesystem::path PublishPriceList(int index, const std::string& identityCode, const std::vector<PriceItem>& items,
                                       const std::filesystem::path& quorviFolder);
std::filesystem::path PublishSharedList(double shipCost, double secondValue, const std::filesystem::path& quorviFolder);

// Items from a CSV file (header naming the columns code, name, description, pages,
// photos, price, image and, optionally, width_mm and height_mm; ',' or ';' between
// fields) or a JSON array of objects with the same names. Image paths are relative to the list file; each picture is
// scaled to a preview and encoded as JPEG.
std::vector<PriceItem> LoadPriceItems(const std::filesystem::path& file);

} // namespace quorvi::studio
