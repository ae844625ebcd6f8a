/*
 * Exports favourites to a semicolon-separated file and compares it byte for byte, CRLF line ends
 * included.
 */
#include "core/customer/FavouritesExport.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quorvi;
namespace fs = std::filesystem;

TEST(FavouritesExport, OneLinePerFavouriteAndNoFileForAnEmptyList) {
  test::TempDir folder;
  const fs::path file = folder / customer::DefaultExportName("SCUOLAVERDI");
  EXPECT_EQ(file.filename(), "SCUOLAVERDI_ListaFoto.csv");
  // An empty list counts as success although nothing is written.
  EXPECT_TRUE(customer::ExportFavourites({}, file));
  EXPECT_FALSE(fs::exists(file));

  ASSERT_TRUE(customer::ExportFavourites({{1, "10001", "00002"}, {0, "10002", "00017"}}, file));
  std::ifstream in(file, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "1;10001;00002\r\n0;10002;00017\r\n");
  // The folder does not exist, so the export reports failure.
  EXPECT_FALSE(customer::ExportFavourites({{1, "10001", "00002"}}, folder / "missing" / "x.csv"));
}
