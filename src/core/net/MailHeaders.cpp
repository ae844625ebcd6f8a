#include "core/net/MailHeaders.h"

#include "core/net/MimeEncoding.h"

#include <algorithm>

namespace quorvi::net {
namespace {

// Encoded words stay within 75 characters: "=?UTF-8?B?" + 60 base64 + "?=" = 72.
constexpr size_t kWordBytes = 45;

std::string_view Trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && blank(s.back()))
    s.remove_suffix(1);
  return s;
}

std::string WithoutLineBreaks(std::string_view s) {
  std::string out(s);
  std::replace_if(
      out.begin(), out.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return out;
}

bool IsPrintableAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// Encoded words split between UTF-8 characters, joined by blanks.
std::string EncodedWords(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    size_t take = std::min(kWordBytes, utf8.size());
    while (take < utf8.size() && take > 0 && (static_cast<uint8_t>(utf8[take]) & 0xC0) == 0x80)
      --take;
    if (take == 0)
      take = std::min(kWordBytes, utf8.size());
    out += (out.empty() ? "" : " ") + std::string("=?UTF-8?B?") + Base64(utf8.substr(0, take)) + "?=";
    utf8.remove_prefix(take);
  }
  return out;
}

// A display name as a quoted string when it is printable ASCII, else encoded words.
std::string DisplayName(std::string_view name) {
  std::string text = WithoutLineBreaks(name);
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  if (!IsPrintableAscii(text))
    return EncodedWords(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\')
      quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

} // namespace

std::vector<std::string> SplitAddressList(std::string_view list) {
  std::vector<std::string> pieces;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i <= list.size(); ++i) {
    if (i < list.size() && list[i] == '"')
      quoted = !quoted;
    if (i == list.size() || (list[i] == ',' && !quoted)) {
      const std::string_view piece = Trim(list.substr(start, i - start));
      if (!piece.empty())
        pieces.emplace_back(piece);
      start = i + 1;
    }
  }
  return pieces;
}

std::string AddressPart(std::string_view recipient) {
  const size_t open = recipient.rfind('<');
  if (open != std::string_view::npos) {
    const size_t close = recipient.find('>', open);
    if (close != std::string_view::npos)
      return std::string(Trim(recipient.substr(open + 1, close - open - 1)));
  }
  return std::string(Trim(recipient));
}

bool IsValidAddress(std::string_view address) {
  if (address.empty() || std::count(address.begin(), address.end(), '@') != 1 || address.front() == '@' ||
      address.back() == '@')
    return false;
  for (const char c : address)
    if (c <= 0x20 || c >= 0x7f || std::string_view("<>,;:\"()[]\\").find(c) != std::string_view::npos)
      return false;
  return true;
}

std::optional<std::string> FormatRecipient(std::string_view recipient) {
  const std::string address = AddressPart(recipient);
  if (!IsValidAddress(address))
    return std::nullopt;
  const size_t open = recipient.rfind('<');
  const std::string_view name = open == std::string_view::npos ? std::string_view() : Trim(recipient.substr(0, open));
  if (name.empty())
    return address;
  return DisplayName(name) + " <" + address + ">";
}

std::string EncodeHeaderText(std::string_view utf8) {
  const std::string text = WithoutLineBreaks(utf8);
  return IsPrintableAscii(text) ? text : EncodedWords(text);
}

} // namespace quorvi::net
