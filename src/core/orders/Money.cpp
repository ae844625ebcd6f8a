#include "core/orders/Money.h"

#include "core/net/MailTemplates.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace quorvi::orders {
namespace {

// Beyond this the cents no longer fit a long long (about 9.2e16 euro); such an amount is
// shown in whole euro, which is all a double holds of it anyway.
constexpr double kLargestCentsAmount = 9.0e16;

// "." every three digits of a string of digits, when grouped.
std::string Grouped(const std::string& plain, bool grouped) {
  if (!grouped)
    return plain;
  std::string out;
  for (size_t i = 0; i < plain.size(); ++i) {
    if (i > 0 && (plain.size() - i) % 3 == 0)
      out += '.';
    out += plain[i];
  }
  return out;
}

std::string WholeDigits(double magnitude) {
  char buffer[400]; // the largest double has 309 digits
  std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
  return buffer;
}

std::string Fixed(double amount, bool grouped, char decimalSeparator) {
  if (std::isfinite(amount) && std::fabs(amount) >= kLargestCentsAmount) {
    const std::string text = Grouped(WholeDigits(std::round(std::fabs(amount))), grouped) + decimalSeparator + "00";
    return amount < 0 ? "-" + text : text;
  }
  const long long cents = Cents(amount);
  const long long whole = std::llabs(cents) / 100;
  const int fraction = static_cast<int>(std::llabs(cents) % 100);
  std::string text = Grouped(std::to_string(whole), grouped);
  text += decimalSeparator;
  text += static_cast<char>('0' + fraction / 10);
  text += static_cast<char>('0' + fraction % 10);
  return cents < 0 ? "-" + text : text;
}

} // namespace

long long Cents(double amount) {
  if (!std::isfinite(amount))
    return 0;
  if (std::fabs(amount) >= kLargestCentsAmount)
    return amount < 0 ? -std::numeric_limits<long long>::max() : std::numeric_limits<long long>::max();
  return std::llround(amount * 100.0);
}

std::string FormatMoney(double amount) {
  return Fixed(amount, true, ',');
}

std::string FormatEuro(double amount) {
  const std::string text = FormatMoney(amount);
  return text.front() == '-' ? "-€ " + text.substr(1) : "€ " + text;
}

std::string PaymentAmountText(double amount) {
  return Fixed(amount, false, '.');
}

std::string MailAmountText(double amount) {
  // From 1e15 the mail's 15 significant digits would turn into an exponent.
  if (std::isfinite(amount) && std::fabs(amount) >= 1e15)
    return (amount < 0 ? "-" : "") + WholeDigits(std::round(std::fabs(amount)));
  return net::AmountText(static_cast<double>(Cents(amount)) / 100.0, ',');
}

} // namespace quorvi::orders
