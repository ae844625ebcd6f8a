/*
 * Checks the values given to the studio tools and turns text into numbers where a number is
 * wanted. A value that breaks a rule raises a ToolError saying what is wrong, so a caller that
 * gets control back can go on with the value. The functions keep no state and can be called in any
 * order.
 */
#include "studio/Checks.h"

#include "core/files/Win1252.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>

namespace quorvi::studio {
namespace {

// The letters are compared as a range because isalpha could let in others, depending on the
// locale. An empty string passes; CheckCode rules it out by its length.
bool UpperAlnum(const std::string& s) {
  for (unsigned char c : s)
    if (!(std::isdigit(c) || (c >= 'A' && c <= 'Z')))
      return false;
  return true;
}

void CheckCode(const std::string& what, const std::string& code, size_t length) {
  if (code.size() != length)
    throw ToolError(what + " '" + code + "' has " + std::to_string(code.size()) + " characters; it must have " +
                    std::to_string(length));
  if (!UpperAlnum(code))
    throw ToolError(what + " '" + code + "' may hold only upper-case letters A-Z and digits");
}

} // namespace

void CheckIdentityCode(const std::string& code) {
  CheckCode("identity code", code, kIdentityCodeLength);
}

void CheckServiceCode(const std::string& code) {
  CheckCode("service code", code, kServiceCodeLength);
}

void CheckDigits(const std::string& what, const std::string& value, size_t length) {
  bool digits = value.size() == length;
  for (unsigned char c : value)
    digits = digits && std::isdigit(c);
  if (!digits)
    throw ToolError(what + " '" + value + "' must be exactly " + std::to_string(length) + " digits");
}

void CheckText(const std::string& what, const std::string& value, size_t maxChars, bool required) {
  if (required && value.empty())
    throw ToolError(what + " must not be empty");
  // A character that Windows-1252 lacks does not survive the way there and back, so the comparison
  // finds it. The length is then taken from the converted text, at one byte a character: "è" is
  // two bytes in UTF-8 but counts as one.
  const std::string single = files::Utf8ToWin1252(value);
  if (files::Win1252ToUtf8(single) != value)
    throw ToolError(what + " holds characters that Windows-1252 cannot store");
  if (single.size() > maxChars)
    throw ToolError(what + " is " + std::to_string(single.size()) + " characters long; at most " +
                    std::to_string(maxChars) + " fit");
}

void CheckRelativeFolder(const std::string& what, const std::string& value) {
  CheckText(what, value, 80, true);
  std::istringstream parts(value);
  std::string part;
  // A leading '/' or a double one gives an empty part, so absolute paths are refused here as well.
  while (std::getline(parts, part, '/')) {
    bool plain = !part.empty() && part != "." && part != "..";
    for (unsigned char c : part)
      plain = plain && (std::isalnum(c) || c == '_' || c == '-' || c == '.');
    if (!plain)
      throw ToolError(what + " '" + value +
                      "' must be a relative path of plain names (letters, digits, '_', '-', '.'), without '..'");
  }
  // getline yields no empty last part for "a/b/", so the loop cannot see the final slash. back()
  // needs a non-empty value, which CheckText has ensured.
  if (value.back() == '/')
    throw ToolError(what + " '" + value + "' must not end with '/'");
}

double ParsePrice(const std::string& what, const std::string& value) {
  double price = 0;
  const char* end = value.data() + value.size();
  // The fixed format stops "1e3" at the 'e', which leaves `ptr` short of the end. "inf" and "nan"
  // do parse, hence the isfinite test.
  const auto [ptr, ec] = std::from_chars(value.data(), end, price, std::chars_format::fixed);
  if (value.empty() || ec != std::errc{} || ptr != end || !std::isfinite(price))
    throw ToolError(what + " '" + value + "' is not a number (write it like 12.50)");
  if (price < 0)
    throw ToolError(what + " '" + value + "' must not be negative");
  const size_t dot = value.find('.');
  // For "12.50" this is 5 - 2 - 1 = 2 decimals, which passes; "12.505" gives 3.
  if (dot != std::string::npos && value.size() - dot - 1 > 2)
    throw ToolError(what + " '" + value + "' has more than two decimals");
  return price;
}

int ParseInt(const std::string& what, const std::string& value, int min, int max) {
  int n = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, n);
  // A number too large for an int also ends here, through `ec`, and "12.5" does because parsing
  // stops at the dot.
  if (value.empty() || ec != std::errc{} || ptr != end)
    throw ToolError(what + " '" + value + "' is not a whole number");
  if (n < min || n > max)
    throw ToolError(what + " " + value + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
  return n;
}

void CheckVersionText(const std::string& value) {
  int numbers = 0;
  bool ok = !value.empty() && value.size() <= 8;
  std::istringstream parts(value);
  std::string part;
  while (ok && std::getline(parts, part, '.')) {
    ok = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
    ++numbers;
  }
  if (!ok || numbers != 4 || value.back() == '.')
    throw ToolError("program version '" + value + "' must be four numbers joined by dots, at most 8 characters");
}

} // namespace quorvi::studio
