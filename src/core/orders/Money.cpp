#include "core/orders/Money.h"

#include "core/net/MailTemplates.h"

#include <cmath>
#include <cstdlib>

namespace quorvi::orders {
namespace {

// Digits of a non-negative whole number, with "." every three digits when grouped.
std::string Digits(long long value, bool grouped) {
  const std::string plain = std::to_string(value);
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

std::string Fixed(double amount, bool grouped, char decimalSeparator) {
  const long long cents = Cents(amount);
  const long long whole = std::llabs(cents) / 100;
  const int fraction = static_cast<int>(std::llabs(cents) % 100);
  std::string text = Digits(whole, grouped);
  text += decimalSeparator;
  text += static_cast<char>('0' + fraction / 10);
  text += static_cast<char>('0' + fraction % 10);
  return cents < 0 ? "-" + text : text;
}

} // namespace

long long Cents(double amount) {
  if (!std::isfinite(amount))
    return 0;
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
  return net::AmountText(static_cast<double>(Cents(amount)) / 100.0, ',');
}

} // namespace quorvi::orders
