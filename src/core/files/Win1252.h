#pragma once
// Texts in keyed record files are single-byte Windows-1252; the program works in UTF-8.
// These helpers convert at that boundary.
#include <string>
#include <string_view>

namespace quorvi::files {

// Characters that Windows-1252 cannot hold become '?', so the loss stays visible.
std::string Utf8ToWin1252(std::string_view utf8);
std::string Win1252ToUtf8(std::string_view bytes);

// Upper case of one Windows-1252 byte (ASCII, Latin-1 letters, Š Œ Ž Ÿ).
unsigned char UpperWin1252(unsigned char c);
std::string UpperWin1252(std::string_view bytes);

} // namespace quorvi::files
