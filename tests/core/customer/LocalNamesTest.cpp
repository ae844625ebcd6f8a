/*
 * Checks which names from outside may become local file names: identity and service codes by
 * length and characters, package names by the absence of anything that forms a path.
 */
#include "core/customer/LocalNames.h"

#include <gtest/gtest.h>

using namespace quorvi::customer;

TEST(LocalNames, CodesAreLettersAndDigitsOfTheirLength) {
  struct Case {
    const char* Code;
    bool Identity, Service;
  };
  // Identity codes have 11 characters and service codes 8. Several refused entries have exactly
  // the right length, such as "../quorvi.d" with 11, so only the character rule can refuse them.
  const Case cases[] = {
      {"SCUOLAVERDI", true, false},
      {"scuolaverdi", true, false},
      {"RITRATTI", false, true},
      {"RECITA26", false, true},
      {"SCUOLAVERD", false, false},
      {"SCUOLAVERDI1", false, false},
      {"", false, false},
      {"../quorvi.d", false, false},
      {"SCUOLA/ERDI", false, false},
      {"RIT\\ATTI", false, false},
      {"RIT.ATTI", false, false},
      {"RITRATT\n", false, false},
      {"SCUOLA VERD", false, false},
      {"RITRATTÀ", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsIdentityCode(c.Code), c.Identity) << c.Code;
    EXPECT_EQ(IsServiceCode(c.Code), c.Service) << c.Code;
  }
}

TEST(LocalNames, PackageNamesArePlainFileNames) {
  const char* accepted[] = {"00001Preview.qrv", "00001Provini.qrv", "ProviniTemp.qrv", "a.b.qrv"};
  for (const char* name : accepted)
    EXPECT_FALSE(PackageNameError(name)) << name;
  // "x..qrv" has no separator and is refused for its double dot alone, while "a.b.qrv" above
  // passes.
  const char* refused[] = {"",          ".",           "..",     "../quorvi.dat", "..\\quorvi.dat",
                           "sub/x.qrv", "/etc/passwd", "x..qrv", "C:\\x.qrv",     "a\nb.qrv"};
  for (const char* name : refused) {
    const auto error = PackageNameError(name);
    ASSERT_TRUE(error) << name;
    EXPECT_NE(error->find("non valido"), std::string::npos);
  }
}
