/*
 * Proves that a date stored as text keeps its value to the millisecond, that the texts compare in
 * time order, and which texts the parser takes or turns down.
 */
#include "core/db/DbDate.h"
#include "core/db/Value.h"

#include <gtest/gtest.h>

using namespace quorvi;

TEST(DbDateTest, DatesRoundTripExactlyAndSortAsText) {
  const std::vector<files::TDateTime> dates = {files::EncodeDateTime({1999, 12, 31, 23, 59, 59, 999}),
                                               files::EncodeDateTime({2000, 1, 1, 0, 0, 0, 0}),
                                               files::EncodeDateTime({2026, 2, 28, 9, 5, 7, 31}),
                                               files::EncodeDateTime({2026, 12, 15, 7, 0, 0, 1}), files::Now()};
  for (size_t i = 0; i < dates.size(); ++i) {
    const db::Value stored = db::Value::Date(dates[i]);
    EXPECT_EQ(stored.AsDateTime(), dates[i]) << stored.AsString();
    // With five dates this compares the pairs 0-1, 1-2 and 2-3 and stops before the last, because
    // Now() falls before or after the 2026 dates depending on the day of the run.
    if (i + 1 < dates.size() - 1) {
      EXPECT_LT(stored.AsString(), db::Value::Date(dates[i + 1]).AsString());
    }
  }
  EXPECT_EQ(db::FormatDbDate(files::EncodeDateTime({2026, 2, 28, 9, 5, 7, 31})), "2026-02-28 09:05:07.031");
}

TEST(DbDateTest, OtherFormsAndDamagedTexts) {
  EXPECT_EQ(db::ParseDbDate("2017-03-03"), files::EncodeDate(2017, 3, 3));
  EXPECT_EQ(db::ParseDbDate("2017-03-03 10:11:12"), files::EncodeDateTime({2017, 3, 3, 10, 11, 12, 0}));
  for (const char* bad : {"", "2017-3-3", "2017-02-30", "2017-03-03 25:00:00", "2017-03-03 10:11", "03/03/2017",
                          "2017-03-03 10:11:12.1234"})
    EXPECT_FALSE(db::ParseDbDate(bad)) << bad;
  // Text that is no date reads as 0.0 rather than failing.
  EXPECT_EQ(db::Value("garbage").AsDateTime(), 0.0);
  EXPECT_EQ(db::Value(42797.5).AsDateTime(), 42797.5); // a number of days, as older writers stored
}
