/*
 * Turns the text of an FTP LIST answer into entries and, as a separate step, converts listed names
 * to UTF-8. ParseFtpListing cuts the text into lines and picks a parser by the first character; a
 * parser that can't make sense of its line returns nullopt, and the line is dropped without ending
 * the listing. While a line is parsed, its fields are views into the caller's text, and only the
 * finished item owns a copy of the name. That name still holds the server's raw bytes until
 * ListedNameToUtf8 is applied to it.
 */
#include "core/net/FtpListing.h"

#include "core/files/Win1252.h"

#include <charconv>
#include <optional>

namespace quorvi::net {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

// Splits off `count` blank-separated fields; the rest of the line (from the first
// character after the blanks that follow the last field) goes to `rest`.
bool SplitFields(std::string_view line, size_t count, std::vector<std::string_view>& fields, std::string_view& rest) {
  // On false, `fields` keeps the ones found so far and `rest` is unchanged, so callers test the
  // result before indexing.
  fields.clear();
  size_t i = 0;
  while (fields.size() < count) {
    while (i < line.size() && IsBlank(line[i]))
      ++i;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i]))
      ++i;
    if (start == i)
      return false;
    fields.push_back(line.substr(start, i - start));
  }
  // Exactly one separator before the name in the Unix style, but tolerate more.
  while (i < line.size() && IsBlank(line[i]))
    ++i;
  rest = line.substr(i);
  return true;
}

std::optional<int64_t> ParseSize(std::string_view text) {
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole field must be a number: "12K", an empty field and a value beyond int64_t all give
  // nullopt.
  if (ec != std::errc() || end != text.data() + text.size() || value < 0)
    return std::nullopt;
  return value;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// "01-15-24" or "01-15-2024"
bool IsDosDate(std::string_view s) {
  if (s.size() != 8 && s.size() != 10)
    return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (i == 2 || i == 5 ? s[i] != '-' : !IsDigit(s[i]))
      return false;
  return true;
}

bool IsUnixPermissions(std::string_view s) {
  // Longer fields pass too, since a marker such as "+" may follow the ten characters. "total 48"
  // fails on the length of "total".
  return s.size() >= 10 && std::string_view("-dlcbps").find(s[0]) != std::string_view::npos;
}

std::optional<FtpListItem> ParseDos(std::string_view line) {
  std::vector<std::string_view> f;
  std::string_view name;
  if (!SplitFields(line, 3, f, name) || !IsDosDate(f[0]) || name.empty())
    return std::nullopt;
  FtpListItem item;
  item.Name = name;
  if (f[2] == "<DIR>") {
    item.IsFolder = true;
  } else {
    const auto size = ParseSize(f[2]);
    if (!size)
      return std::nullopt;
    item.Size = *size;
  }
  return item;
}

std::optional<FtpListItem> ParseUnix(std::string_view line) {
  // permissions links owner group size month day time-or-year name
  std::vector<std::string_view> f;
  std::string_view name;
  if (!IsUnixPermissions(line.substr(0, line.find(' '))))
    return std::nullopt;
  // A numeric size column decides the layout. In "-rw-r--r-- 1 u 4096 Jan 01 12:00 my file" eight
  // fields swallow "my" and f[4] is "Jan", so the seven-field try reads 4096 from f[3] and leaves
  // "my file" as the name.
  std::optional<int64_t> size;
  if (SplitFields(line, 8, f, name) && !name.empty())
    size = ParseSize(f[4]);
  // Some servers leave out the group column.
  if (!size && SplitFields(line, 7, f, name) && !name.empty())
    size = ParseSize(f[3]);
  if (!size)
    return std::nullopt;
  FtpListItem item;
  // A symbolic link counts as a file here, even when it points to a folder.
  item.IsFolder = f[0][0] == 'd';
  item.Size = *size;
  if (f[0][0] == 'l') {
    const size_t arrow = name.find(" -> ");
    if (arrow != std::string_view::npos)
      name = name.substr(0, arrow);
  }
  item.Name = name;
  return item;
}

// Strict: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t length = 0;
    uint32_t code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      length = 2;
      code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      length = 3;
      code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    // Checked before the continuation bytes are read, so a sequence cut off at the end is refused
    // without reading past it.
    if (i + length > s.size())
      return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if ((next & 0xC0) != 0x80)
        return false;
      code = (code << 6) | (next & 0x3F);
    }
    // The lead byte alone can't rule these out: E0 80 AF decodes to 0x2F, an overlong form, and ED
    // A0 80 to the surrogate 0xD800.
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
      return false;
    i += length;
  }
  return true;
}

} // namespace

std::string ListedNameToUtf8(std::string_view name, bool windows1252) {
  // "caf" followed by the byte E9 isn't valid UTF-8, because E9 needs two more bytes, so it is
  // read as Windows-1252 and ends in "é".
  if (!windows1252 && IsValidUtf8(name))
    return std::string(name);
  return files::Win1252ToUtf8(name);
}

std::vector<FtpListItem> ParseFtpListing(std::string_view text) {
  std::vector<FtpListItem> items;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    std::string_view line = text.substr(start, end - start);
    // For a last line without a newline this lands past the end of the text, which ends the loop.
    start = end + 1;
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    if (line.empty())
      continue;
    auto item = IsDigit(line[0]) ? ParseDos(line) : ParseUnix(line);
    if (item && item->Name != "." && item->Name != "..")
      items.push_back(std::move(*item));
  }
  return items;
}

} // namespace quorvi::net
