#pragma once
// Checks of the values the studio publishes. Each throws ToolError with a message
// naming the field and what is wrong, so nothing is written from bad input.
#include "studio/Options.h"

#include <string>

namespace quorvi::studio {

inline constexpr size_t kIdentityCodeLength = 11;
inline constexpr size_t kServiceCodeLength = 8;
inline constexpr size_t kServiceNumberLength = 5;
inline constexpr size_t kPhotoNumberLength = 5;

// 11 characters, upper-case letters and digits.
void CheckIdentityCode(const std::string& code);
// 8 characters, upper-case letters and digits (the program asks for it in upper case
// and fetches <code>.qrs by that name).
void CheckServiceCode(const std::string& code);
// Exactly `length` decimal digits.
void CheckDigits(const std::string& what, const std::string& value, size_t length);
// A text that fits a record field of `maxChars` single-byte characters.
void CheckText(const std::string& what, const std::string& value, size_t maxChars, bool required = false);
// A folder path relative to the studio's root: plain names joined by '/', no "." or
// "..", so nothing published can point outside the tree.
void CheckRelativeFolder(const std::string& what, const std::string& value);
// A price in euro: a plain decimal number, not negative, at most two decimals.
double ParsePrice(const std::string& what, const std::string& value);
int ParseInt(const std::string& what, const std::string& value, int min, int max);
// Four numbers joined by dots, as the program compares its version.
void CheckVersionText(const std::string& value);

} // namespace quorvi::studio
