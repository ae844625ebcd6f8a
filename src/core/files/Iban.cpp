/*
 * Normalises and checks IBANs and BICs. The validators take compact upper-case text only, so typed
 * input goes through CompactBankCode first. An IBAN is tested for its opening shape, then for its
 * country's length and character set, and last for its checksum, each step relying on the ones
 * before.
 */
#include "core/files/Iban.h"

#include <algorithm>
#include <array>
#include <utility>

namespace quorvi::files {
namespace {

bool IsUpper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsAlnum(char c) {
  return IsUpper(c) || IsDigit(c);
}

// IBAN lengths by country, from the SWIFT IBAN registry.
constexpr std::pair<std::string_view, size_t> kIbanLengths[] = {
    {"AD", 24}, {"AE", 23}, {"AL", 28}, {"AT", 20}, {"AZ", 28}, {"BA", 20}, {"BE", 16}, {"BG", 22}, {"BH", 22},
    {"BI", 27}, {"BR", 29}, {"BY", 28}, {"CH", 21}, {"CR", 22}, {"CY", 28}, {"CZ", 24}, {"DE", 22}, {"DJ", 27},
    {"DK", 18}, {"DO", 28}, {"EE", 20}, {"EG", 29}, {"ES", 24}, {"FI", 18}, {"FK", 18}, {"FO", 18}, {"FR", 27},
    {"GB", 22}, {"GE", 22}, {"GI", 23}, {"GL", 18}, {"GR", 27}, {"GT", 28}, {"HR", 21}, {"HU", 28}, {"IE", 22},
    {"IL", 23}, {"IQ", 23}, {"IS", 26}, {"IT", 27}, {"JO", 30}, {"KW", 30}, {"KZ", 20}, {"LB", 28}, {"LC", 32},
    {"LI", 21}, {"LT", 20}, {"LU", 20}, {"LV", 21}, {"LY", 25}, {"MC", 27}, {"MD", 24}, {"ME", 22}, {"MK", 19},
    {"MN", 20}, {"MR", 27}, {"MT", 31}, {"MU", 30}, {"NI", 28}, {"NL", 18}, {"NO", 15}, {"OM", 23}, {"PK", 24},
    {"PL", 28}, {"PS", 29}, {"PT", 25}, {"QA", 29}, {"RO", 24}, {"RS", 22}, {"RU", 33}, {"SA", 24}, {"SC", 31},
    {"SD", 18}, {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"SO", 23}, {"ST", 25}, {"SV", 28}, {"TL", 23},
    {"TN", 24}, {"TR", 26}, {"UA", 29}, {"VA", 22}, {"VG", 24}, {"XK", 20}, {"YE", 30},
};

// Returns 0 for a country not in the table; no IBAN that passed the minimum size has that length,
// so it is refused.
size_t IbanLength(std::string_view country) {
  for (const auto& [code, length] : kIbanLengths)
    if (code == country)
      return length;
  return 0;
}

// The country and check digits move to the end, letters count as 10-35; the remainder is
// kept below 97 digit by digit, so any length fits.
int Mod97(std::string_view iban) {
  int remainder = 0;
  // A letter adds two decimal digits, hence the factor 100: "W" gives 32, then "E" (14) gives 3214
  // % 97 = 13.
  const auto add = [&remainder](int value) { remainder = (remainder * (value >= 10 ? 100 : 10) + value) % 97; };
  for (size_t i = 0; i < iban.size(); ++i) {
    // Starts at the fifth character and wraps round: with 22 characters, i = 18 reads index 0. The
    // text must not be empty and must hold only upper-case letters and digits.
    const char c = iban[(i + 4) % iban.size()];
    add(IsDigit(c) ? c - '0' : c - 'A' + 10);
  }
  return remainder;
}

} // namespace

std::string CompactBankCode(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == ' ' || c == '\t')
      continue;
    // Other characters, such as hyphens, are kept, so the validators refuse them.
    out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return out;
}

bool IsValidIban(std::string_view iban) {
  // The size test comes first, as the next tests read the first four characters.
  if (iban.size() < 5 || !IsUpper(iban[0]) || !IsUpper(iban[1]) || !IsDigit(iban[2]) || !IsDigit(iban[3]))
    return false;
  if (iban.size() != IbanLength(iban.substr(0, 2)) || !std::all_of(iban.begin(), iban.end(), IsAlnum))
    return false;
  return Mod97(iban) == 1;
}

bool IsValidBic(std::string_view bic) {
  if (bic.size() != 8 && bic.size() != 11)
    return false;
  return std::all_of(bic.begin(), bic.begin() + 6, IsUpper) && std::all_of(bic.begin() + 6, bic.end(), IsAlnum);
}

} // namespace quorvi::files
