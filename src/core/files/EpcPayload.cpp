/*
 * Builds the text of a payment QR code from a transfer, or nothing when a field breaks a rule.
 * EpcPayload checks the fields first, measuring texts in characters through Fits and Characters
 * and leaving account and bank codes to the IBAN and BIC checks. It then lays the fields out by
 * line position and measures the joined text in bytes.
 */
#include "core/files/EpcPayload.h"

#include "core/files/Iban.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

namespace quorvi::files {
namespace {

// Characters of a UTF-8 text; nullopt when it is not UTF-8 or holds a control
// character, which would break the code's lines.
std::optional<size_t> Characters(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size();) {
    // Unsigned, because a plain char may be negative above 0x7F and would then pass as ASCII.
    const auto c = static_cast<unsigned char>(text[i]);
    // The lead byte gives the sequence length: 0xC3 of "é" (C3 A9) gives 2, so two bytes count as
    // one character. A stray continuation byte gives 0 and is refused.
    const size_t length = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // The size test must come before the loop below, which reads up to text[i + length - 1].
    if (length == 0 || i + length > text.size() || (length == 1 && (c < 0x20 || c == 0x7F)))
      return std::nullopt;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
        return std::nullopt;
    i += length;
    ++count;
  }
  return count;
}

bool Fits(std::string_view text, size_t limit) {
  // An empty text fits: its count is 0, but the optional still holds a value.
  const auto count = Characters(text);
  return count && *count <= limit;
}

bool IsPurpose(std::string_view code) {
  return code.empty() ||
         (code.size() == 4 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
}

} // namespace

std::string EpcAmount(int64_t cents) {
  char text[32];
  std::snprintf(text, sizeof text, "EUR%lld.%02lld", static_cast<long long>(cents / 100),
                static_cast<long long>(cents % 100));
  return text;
}

std::optional<std::string> EpcPayload(const EpcTransfer& t) {
  if (t.Name.empty() || !Fits(t.Name, kEpcNameLimit) || !IsValidIban(t.Iban) || !(t.Bic.empty() || IsValidBic(t.Bic)))
    return std::nullopt;
  if (t.AmountCents < 1 || t.AmountCents > kEpcMaxCents || !IsPurpose(t.Purpose))
    return std::nullopt;
  if ((!t.Reference.empty() && !t.Text.empty()) || !Fits(t.Reference, kEpcReferenceLimit) ||
      !Fits(t.Text, kEpcTextLimit) || !Fits(t.Information, kEpcInformationLimit))
    return std::nullopt;
  // A reader knows a field by its line number, so an empty BIC or purpose keeps its blank line.
  std::vector<std::string> lines = {"BCD",     "002",       "1",    "SCT",
                                    t.Bic,     t.Name,      t.Iban, EpcAmount(t.AmountCents),
                                    t.Purpose, t.Reference, t.Text, t.Information};
  // Ends at the amount line at the latest, as EpcAmount's text is not empty.
  while (lines.back().empty())
    lines.pop_back();
  std::string payload;
  for (const std::string& line : lines)
    payload += (payload.empty() ? "" : "\n") + line;
  // Fields within their character limits can still be too long together: 140 characters of three
  // bytes are 420 bytes.
  if (payload.size() > kEpcPayloadLimit)
    return std::nullopt;
  return payload;
}

} // namespace quorvi::files
