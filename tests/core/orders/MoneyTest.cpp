/*
 * Checks how amounts held as doubles become text and whole cents. The same amount goes through the
 * formatters for the euro, grid, payment and mail texts, which differ in separators, decimals and
 * sign. The tests go from ordinary rounding, through the process locale, to values that no 64-bit
 * count of cents can hold. Infinities and NaN are expected to read as zero.
 */
#include "core/orders/Money.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>
#include <string>

namespace quorvi::orders {
namespace {

// Rounding comes before grouping, so 999.999 gains a thousands separator as 1.000,00. A minus sign
// goes before the euro sign.
TEST(MoneyTest, ItalianSeparatorsAndRounding) {
  struct Case {
    double Amount;
    const char* Euro;
    const char* Grid;
    const char* Payment;
  };
  const Case cases[] = {
      {0.0, "€ 0,00", "0,00", "0.00"},
      {7.0, "€ 7,00", "7,00", "7.00"},
      {1234.5, "€ 1.234,50", "1.234,50", "1234.50"},
      {999.999, "€ 1.000,00", "1.000,00", "1000.00"},
      {1234567.891, "€ 1.234.567,89", "1.234.567,89", "1234567.89"},
      {22.5, "€ 22,50", "22,50", "22.50"},
      {-3.0, "-€ 3,00", "-3,00", "-3.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Amount);
    EXPECT_EQ(FormatEuro(c.Amount), c.Euro);
    EXPECT_EQ(FormatMoney(c.Amount), c.Grid);
    EXPECT_EQ(PaymentAmountText(c.Amount), c.Payment);
  }
}

TEST(MoneyTest, SameTextUnderAnyLocale) {
  // Copied into a string because a later setlocale() call may overwrite the text it returned.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  for (const char* locale : {"it_IT.UTF-8", "de_DE.UTF-8", "C.UTF-8"}) {
    // A locale that isn't installed gives null and is skipped.
    if (!std::setlocale(LC_ALL, locale))
      continue;
    EXPECT_EQ(FormatEuro(1234.5), "€ 1.234,50") << locale;
    EXPECT_EQ(PaymentAmountText(1234.5), "1234.50") << locale;
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(MoneyTest, CentsCompareMoneyNotFloats) {
  EXPECT_EQ(Cents(24.99), 2499);
  EXPECT_EQ(Cents(0.1 + 0.2), 30);
  EXPECT_EQ(Cents(std::numeric_limits<double>::quiet_NaN()), 0);
}

// 9.2e16 is 9.2e18 cents and still fits a signed 64-bit integer; 9.3e16 doesn't, yet both need
// exact digits.
TEST(MoneyTest, EveryDoubleHasAText) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  const struct {
    double Amount;
    const char* Grid;
    const char* Payment;
    const char* Mail;
  } cases[] = {
      {9.3e16, "93.000.000.000.000.000,00", "93000000000000000.00", "93000000000000000"},
      {-9.3e16, "-93.000.000.000.000.000,00", "-93000000000000000.00", "-93000000000000000"},
      {9.2e16, "92.000.000.000.000.000,00", "92000000000000000.00", "92000000000000000"},
      {8.9e16, "89.000.000.000.000.000,00", "89000000000000000.00", "89000000000000000"},
      {kInf, "0,00", "0.00", "0"},
      {-kInf, "0,00", "0.00", "0"},
      {std::numeric_limits<double>::quiet_NaN(), "0,00", "0.00", "0"},
      {std::numeric_limits<double>::denorm_min(), "0,00", "0.00", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Amount);
    EXPECT_EQ(FormatMoney(c.Amount), c.Grid);
    EXPECT_EQ(PaymentAmountText(c.Amount), c.Payment);
    EXPECT_EQ(MailAmountText(c.Amount), c.Mail);
  }
  const double largest = std::numeric_limits<double>::max();
  // 309 digits take 102 dots, (309 - 1) / 3 rounded down, and ",00" adds 3.
  EXPECT_EQ(FormatEuro(largest).size(), std::string("€ ").size() + 309 + 102 + 3) << "309 digits, grouped";
  EXPECT_EQ(FormatEuro(-largest).rfind("-€ 179.769.313", 0), 0u);
  EXPECT_EQ(Cents(9.3e16), std::numeric_limits<long long>::max());
  // Cents stop at plus or minus the same largest value, so a clamped result can be negated without
  // overflow.
  EXPECT_EQ(Cents(-largest), -std::numeric_limits<long long>::max());
}

} // namespace
} // namespace quorvi::orders
