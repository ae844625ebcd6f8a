/*
 * Turns names, addresses, subjects and file names into header text that stays within its own
 * field. FormatRecipient takes the address with AddressPart, checks it with IsValidAddress and
 * passes the rest to DisplayName; EncodeHeaderText does the same job for free text. Both replace
 * line breaks before choosing between plain ASCII and encoded words. FoldHeader comes last, on a
 * finished field, and breaks it at the blanks that the encoders leave between their pieces.
 */
#include "core/net/MailHeaders.h"

#include "core/net/MimeEncoding.h"

#include <algorithm>
#include <cctype>

namespace quorvi::net {
namespace {

// Encoded words of "=?UTF-8?B?" + 56 base64 + "?=" = 68 characters: one fits a folded
// line of 78 after a field name of up to 9 ("Subject: "), and any line after a blank.
constexpr size_t kWordBytes = 42;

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

// Tabs and other control characters fail as well as bytes above 0x7F, whether char is signed or
// not. Empty text passes, so it is never turned into an encoded word.
bool IsPrintableAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7f; });
}

// Encoded words split between UTF-8 characters, joined by blanks.
std::string EncodedWords(std::string_view utf8) {
  std::string out;
  while (!utf8.empty()) {
    size_t take = std::min(kWordBytes, utf8.size());
    // utf8[take] is the first byte of the next word. While it is a continuation byte the cut moves
    // back: 41 ASCII letters followed by a two-byte letter and more text are cut at 41, not 42.
    while (take < utf8.size() && take > 0 && (static_cast<uint8_t>(utf8[take]) & 0xC0) == 0x80)
      --take;
    // A run of continuation bytes alone would push the cut to zero and the loop would never end,
    // so such text is cut at the full length.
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
  // Quotes around the given name are its own delimiters; left in, they would be escaped and shown
  // as part of the name.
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
  // Runs one step past the end so that the last piece is closed by the same code as the others. A
  // quote that is never closed makes the rest of the list one piece.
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
  // Bytes above 0x7F are negative where char is signed and large where it is not; the two
  // comparisons reject them either way.
  for (const char c : address)
    if (c <= 0x20 || c >= 0x7f || std::string_view("<>,;:\"()[]\\").find(c) != std::string_view::npos)
      return false;
  return true;
}

std::optional<std::string> FormatRecipient(std::string_view recipient) {
  const std::string address = AddressPart(recipient);
  // An opening bracket without its closing one also ends here: AddressPart then returns the whole
  // text, and the '<' in it is not allowed.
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

std::string FoldHeader(std::string_view field) {
  constexpr size_t kLine = 78;
  std::string out;
  size_t lineStart = 0; // where the current physical line starts in `out`
  int words = 0;        // on the current line; the first line keeps its name and one word
  size_t at = 0;
  while (at < field.size()) {
    // The next word with the blank before it (none before the first).
    size_t end = field.find(' ', at + 1);
    if (end == std::string_view::npos)
      end = field.size();
    const std::string_view word = field.substr(at, end - at);
    const bool blankFirst = !word.empty() && word.front() == ' ';
    // The first line needs two words before it may break, so the field name is never left alone on
    // it. With 70 characters on the line, a word of 11 including its blank would make 81 and moves
    // to the next line, where its own blank marks the continuation.
    if (blankFirst && out.size() - lineStart + word.size() > kLine && words >= (lineStart == 0 ? 2 : 1)) {
      out += "\r\n";
      lineStart = out.size();
      words = 0;
    }
    out += word;
    ++words;
    at = end;
  }
  return out;
}

std::string FileNameParameter(std::string_view parameter, std::string_view utf8Name) {
  const std::string name = WithoutLineBreaks(utf8Name);
  if (IsPrintableAscii(name) && name.find_first_of("\"\\") == std::string::npos)
    return std::string(parameter) + "=\"" + name + "\"";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::vector<std::string> pieces(1, "UTF-8''");
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = std::isalnum(byte) || std::string_view("!#$&+-.^_`|~").find(c) != std::string_view::npos;
    std::string encoded = plain ? std::string(1, c) : std::string{'%', kHex[byte >> 4], kHex[byte & 15]};
    // An escape such as %C3 is added whole or starts a new piece, so none is split. With 60
    // characters a piece, the blank, "filename*0*=" and the semicolon make a line of 74.
    if (pieces.back().size() + encoded.size() > 60)
      pieces.emplace_back();
    pieces.back() += encoded;
  }
  // A name that fits one piece needs no numbering: "è.jpg" gives filename*=UTF-8''%C3%A8.jpg.
  if (pieces.size() == 1)
    return std::string(parameter) + "*=" + pieces.front();
  std::string out;
  for (size_t i = 0; i < pieces.size(); ++i)
    out += (i ? "; " : "") + std::string(parameter) + "*" + std::to_string(i) + "*=" + pieces[i];
  return out;
}

} // namespace quorvi::net
