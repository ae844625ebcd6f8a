#pragma once
// Bank identifiers of the studio's own account, as the studio's settings give them: an
// IBAN (ISO 13616) and a BIC (ISO 9362). A payment code with a mistyped account would
// send the customer's money elsewhere, so both are checked before any code is made.
#include <string>
#include <string_view>

namespace quorvi::files {

// The text without blanks, letters in upper case: "it60 x054..." -> "IT60X054...".
std::string CompactBankCode(std::string_view text);

// A compact IBAN: two letters of a country that has IBANs, two check digits, letters and
// digits to that country's length, and the ISO 7064 mod 97 check equal to 1.
bool IsValidIban(std::string_view iban);

// A compact BIC: 4 letters (bank), 2 letters (country), 2 letters or digits (place) and
// optionally 3 more (branch).
bool IsValidBic(std::string_view bic);

} // namespace quorvi::files
