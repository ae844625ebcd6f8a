/*
 * Checks order numbers, date formatting and conversion, and deletion of files by pattern. An order
 * number is built from its date in the first four characters and random characters in the other
 * six, so the tests compare the first part exactly and the second by shape. Dates are day counts
 * with the time as a fraction, which is why several expectations are plain numbers.
 */
#include "core/files/OrderNumber.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace quorvi::files;

TEST(OrderNumber, YearLetterAndDayOfYear) {
  // The letter counts years from A for 2012, so 2016 gives E, and the day of the year is padded to
  // three digits.
  EXPECT_EQ(NewOrderNumber(EncodeDate(2016, 1, 1)).substr(0, 4), "E001");
  EXPECT_EQ(NewOrderNumber(EncodeDate(2016, 12, 31)).substr(0, 4), "E366");
  EXPECT_EQ(NewOrderNumber(EncodeDate(2015, 6, 2)).substr(0, 4), "D153");
  // Letters run out after Z for 2037; years on either side of 2012 to 2037 get an underscore.
  EXPECT_EQ(NewOrderNumber(EncodeDate(2038, 1, 1))[0], '_');
  EXPECT_EQ(NewOrderNumber(EncodeDate(2011, 1, 1))[0], '_');
  EXPECT_EQ(YearLetter(12), "A");
  EXPECT_EQ(YearLetter(37), "Z");
}

TEST(OrderNumber, RandomPartFollowsPatternAndCoversAlphabet) {
  const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  std::set<char> letters, digits;
  const TDateTime day = EncodeDate(2026, 12, 15);
  // With 2000 draws, a letter or digit that never turns up means a wrong range rather than bad
  // luck.
  for (int i = 0; i < 2000; ++i) {
    const std::string n = NewOrderNumber(day);
    ASSERT_EQ(n.size(), 10u);
    ASSERT_TRUE(upper(n[4]) && upper(n[5]) && digit(n[6]) && digit(n[7]) && upper(n[8]) && upper(n[9])) << n;
    EXPECT_EQ(n.substr(0, 4), "O349");
    letters.insert(n[4]);
    digits.insert(n[6]);
  }
  EXPECT_EQ(letters.size(), 26u);
  EXPECT_EQ(digits.size(), 10u);
  const std::string lower = RandomPattern("2");
  EXPECT_TRUE(lower.size() == 1 && lower[0] >= 'a' && lower[0] <= 'z');
  // Characters that are not pattern codes are copied as they stand.
  EXPECT_EQ(RandomPattern("x-"), "x-");
}

TEST(OrderNumber, FormatDateDMY) {
  EXPECT_EQ(FormatDateDMY(EncodeDate(2016, 3, 5)), "05/03/2016");
  EXPECT_EQ(FormatDateDMY(EncodeDateTime({2026, 12, 15, 18, 30})), "15/12/2026");
}

TEST(DeleteMatchingFiles, DeletesOnlyMatchesInTheFolder) {
  quorvi::test::TempDir dir;
  for (const char* name : {"a.tmp", "B.TMP", "keep.txt"})
    std::ofstream(dir / name) << "x";
  std::filesystem::create_directory(dir / "sub");
  std::ofstream(dir / "sub" / "c.tmp") << "x";
  EXPECT_TRUE(DeleteMatchingFiles(dir.Path(), "*.tmp"));
  EXPECT_FALSE(std::filesystem::exists(dir / "a.tmp"));
  EXPECT_FALSE(std::filesystem::exists(dir / "B.TMP"));
  EXPECT_TRUE(std::filesystem::exists(dir / "keep.txt"));
  EXPECT_TRUE(std::filesystem::exists(dir / "sub" / "c.tmp"));
  // A pattern that matches nothing returns false.
  EXPECT_FALSE(DeleteMatchingFiles(dir.Path(), "*.none"));
}

TEST(DateTime, RoundTripsAndKnownValues) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
  EXPECT_EQ(EncodeDate(2017, 3, 3), 42797.0);
  EXPECT_DOUBLE_EQ(EncodeDateTime({2000, 1, 1, 12, 0}), 36526.5);
  const auto t = DecodeDateTime(EncodeDateTime({2024, 2, 29, 23, 59, 59, 999}));
  EXPECT_EQ(std::tie(t.Year, t.Month, t.Day, t.Hour, t.Minute, t.Second, t.Millisecond),
            std::make_tuple(2024, 2, 29, 23, 59, 59, 999));
  const TDateTime now = Now();
  // 1e-8 of a day is 0.864 ms, which leaves room for rounding in the clock conversion.
  EXPECT_NEAR(FromTimePoint(ToTimePoint(now)), now, 1e-8);
}
