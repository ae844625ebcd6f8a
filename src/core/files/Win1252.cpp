/*
 * Converts between UTF-8 and Windows-1252 with one table for bytes 0x80 to 0x9F, indexed to decode
 * and searched to encode. Every other byte equals its code point in both directions. Malformed or
 * unmappable input becomes '?' instead of raising an error.
 */
#include "core/files/Win1252.h"

#include <array>
#include <cstdint>

namespace quorvi::files {
namespace {

// Code points of bytes 0x80..0x9F; the five unassigned bytes map to the C1 controls,
// as Windows' own conversion does, so every byte survives a round trip.
constexpr std::array<char32_t, 32> kHighTable = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char ToByte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
    return static_cast<char>(cp);
  for (size_t i = 0; i < kHighTable.size(); ++i)
    if (kHighTable[i] == cp)
      return static_cast<char>(0x80 + i);
  return '?';
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Three bytes are enough here, since the largest code point in the table is 0x2122.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

} // namespace

std::string Utf8ToWin1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    // A stray continuation byte, an impossible lead byte or a sequence cut off by the end costs
    // one '?' and one byte, so decoding resumes at the very next byte.
    if (len == 0 || i + len > utf8.size()) {
      out += '?';
      ++i;
      continue;
    }
    // The mask keeps the payload bits of the lead byte. For E2 82 AC it is 0x7F >> 3 = 0x0F, which
    // leaves 2; the two continuation bytes make that 0x20AC, and ToByte returns 0x80.
    char32_t cp = len == 1 ? c : c & (0x7F >> len);
    bool valid = true;
    for (size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(utf8[i + k]);
      if ((cc & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    out += ToByte(cp);
    i += len;
  }
  return out;
}

std::string Win1252ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    AppendUtf8(out, c >= 0x80 && c < 0xA0 ? kHighTable[c - 0x80] : char32_t{c});
  }
  return out;
}

unsigned char UpperWin1252(unsigned char c) {
  if (c >= 'a' && c <= 'z')
    return c - 0x20;
  // 0xF7 is the division sign; subtracting 0x20 would turn it into the multiplication sign.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
    return c - 0x20;
  switch (c) {
  case 0x9A: return 0x8A; // š
  case 0x9C: return 0x8C; // œ
  case 0x9E: return 0x8E; // ž
  case 0xFF: return 0x9F; // ÿ
  default: return c;
  }
}

std::string UpperWin1252(std::string_view bytes) {
  std::string out(bytes);
  for (char& ch : out)
    ch = static_cast<char>(UpperWin1252(static_cast<unsigned char>(ch)));
  return out;
}

} // namespace quorvi::files
