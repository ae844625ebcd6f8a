/*
 * Tests the studio tool from its smallest checks up to whole commands. The check functions accept
 * a value silently or throw ToolError, so most cases are lists of good and bad inputs. The staging
 * tests then show that output is prepared in a temporary place and reaches its target only on
 * commit. The last test runs commands through the entry point and looks at exit status, messages
 * and the folder left behind.
 */
#include "studio/Checks.h"

#include "core/app/AppContext.h"
#include "studio/Commands.h"
#include "studio/Staging.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace quorvi::studio {
namespace {

TEST(StudioChecks, CodesAndNumbers) {
  EXPECT_NO_THROW(CheckIdentityCode("SCUOLAVERDI"));
  EXPECT_NO_THROW(CheckIdentityCode("ABCDE12345Z"));
  // The bad codes cover the empty text, lengths of 6 and 12 instead of 11, lower case, a space and
  // a slash.
  for (const char* bad : {"", "SCUOLA", "SCUOLAVERDI1", "scuolaverdi", "SCUOLA VERD", "SCUOLA/VERD"})
    EXPECT_THROW(CheckIdentityCode(bad), ToolError) << bad;
  EXPECT_NO_THROW(CheckServiceCode("RITRATTI"));
  for (const char* bad : {"RITRATT", "RITRATTI9", "ritratti", "RIT.ATTI"})
    EXPECT_THROW(CheckServiceCode(bad), ToolError) << bad;
  // The number of digits is exact, leading zeros included: with a width of 5, 00012 passes while
  // 0012 and 000123 do not.
  EXPECT_NO_THROW(CheckDigits("n", "00012", 5));
  for (const char* bad : {"0012", "000123", "0001a", "-0012"})
    EXPECT_THROW(CheckDigits("n", bad, 5), ToolError) << bad;
}

TEST(StudioChecks, Prices) {
  EXPECT_DOUBLE_EQ(ParsePrice("p", "12.50"), 12.5);
  EXPECT_DOUBLE_EQ(ParsePrice("p", "0"), 0.0);
  EXPECT_DOUBLE_EQ(ParsePrice("p", "7"), 7.0);
  // A price is plain digits with a point and at most two decimals. Signs, exponents, a decimal
  // comma, surrounding text and a leading space are refused, even where a general number parser
  // would accept them.
  for (const char* bad : {"", "abc", "12,50", "12.5a", "-1", "1e3", "nan", "inf", "1.234", " 2"})
    EXPECT_THROW(ParsePrice("p", bad), ToolError) << bad;
  try {
    ParsePrice("price", "dodici");
    FAIL();
  } catch (const ToolError& e) {
    EXPECT_NE(std::string(e.what()).find("price 'dodici' is not a number"), std::string::npos) << e.what();
  }
}

TEST(StudioChecks, TextsAndFolders) {
  // The length counts characters, not UTF-8 bytes: this text has 13 characters but takes 16 bytes,
  // so it fits a limit of 13 and fails at 12.
  EXPECT_NO_THROW(CheckText("t", "Città già più", 13));
  EXPECT_THROW(CheckText("t", "Città già più", 12), ToolError);
  EXPECT_THROW(CheckText("t", "日本", 40), ToolError); // not representable in Windows-1252
  EXPECT_THROW(CheckText("t", "", 40, true), ToolError);
  for (const char* good : {"scuola", "a/b_c-d.e", "recita2026"})
    EXPECT_NO_THROW(CheckRelativeFolder("f", good)) << good;
  // Empty steps, a trailing slash, backslashes and any step up or from the root are refused, so an
  // accepted folder stays below its base.
  for (const char* bad : {"", "/abs", "../up", "a/../b", "a//b", "a/", "a b", ".", "a\\b"})
    EXPECT_THROW(CheckRelativeFolder("f", bad), ToolError) << bad;
  EXPECT_NO_THROW(CheckVersionText("0.9.0.1"));
  for (const char* bad : {"1.2.3", "1.2.3.4.5", "1.2.3.", "a.b.c.d", "10.20.30.4"})
    EXPECT_THROW(CheckVersionText(bad), ToolError) << bad;
}

TEST(StudioChecks, OptionsRefuseUnknownAndMissing) {
  EXPECT_THROW(Options({"--bogus", "1"}, {"code"}), ToolError);
  EXPECT_THROW(Options({"--code"}, {"code"}), ToolError);
  // When an option is repeated, Required gives the last value while All keeps both. A name in the
  // second list is a flag and takes no value, and what is left over is positional.
  const Options o({"--code", "A", "--code", "B", "pos", "--flag"}, {"code"}, {"flag"});
  EXPECT_EQ(o.Required("code"), "B");
  EXPECT_EQ(o.All("code").size(), 2u);
  EXPECT_TRUE(o.Flag("flag"));
  EXPECT_EQ(o.Positional(), std::vector<std::string>{"pos"});
  EXPECT_THROW(o.Required("title"), ToolError);
}

TEST(StudioStaging, UncommittedLeavesTargetAlone) {
  test::TempDir dir;
  std::ofstream(dir / "file") << "old";
  {
    StagedFile staged(dir / "file");
    std::ofstream(staged.Temp()) << "new";
  }
  {
    StagedFolder folder(dir / "folder");
    std::ofstream(folder.Temp() / "x") << "x";
  }
  // One entry means that the old file is there alone: both temporary items vanished when their
  // objects went out of scope without a commit.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
  std::ifstream in(dir / "file");
  std::string text;
  in >> text;
  EXPECT_EQ(text, "old");

  std::filesystem::create_directories(dir / "folder" / "old");
  {
    // The trailing slash is deliberate; the staged folder must still land on the same target.
    StagedFolder folder(dir / "folder/");
    std::ofstream(folder.Temp() / "new") << "n";
    folder.Commit();
  }
  // A commit replaces the folder as a whole and does not merge, so the old content is gone.
  EXPECT_TRUE(std::filesystem::exists(dir / "folder" / "new"));
  EXPECT_FALSE(std::filesystem::exists(dir / "folder" / "old"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 2);
}

// Exit status 0 means success, 2 a missing or unknown command, and 1 a known command that failed.
TEST(StudioCommands, UsageAndErrorsAreReported) {
  std::ostringstream out, err;
  EXPECT_EQ(RunStudioCommand({"quorvi-studio", "--version"}, out, err), 0);
  EXPECT_EQ(out.str(), std::string("quorvi-studio ") + app::ProgramVersionText() + "\n");
  out.str("");
  EXPECT_EQ(RunStudioCommand({"quorvi-studio"}, out, err), 2);
  EXPECT_EQ(RunStudioCommand({"quorvi-studio", "nonsense"}, out, err), 2);
  EXPECT_NE(err.str().find("unknown command 'nonsense'"), std::string::npos);
  err.str("");
  test::TempDir dir;
  // The third list entry is not a number. The command must name it and leave the output folder
  // empty, with no partial result.
  EXPECT_EQ(RunStudioCommand({"quorvi-studio", "descriptor", "--out", dir.Path().string(), "--program-version",
                              "1.0.0.0", "--lists", "1,2,x,4,5"},
                             out, err),
            1);
  EXPECT_NE(err.str().find("'x' is not a whole number"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("nothing was written"), std::string::npos);
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

} // namespace
} // namespace quorvi::studio
