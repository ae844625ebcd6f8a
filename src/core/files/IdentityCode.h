#pragma once
// Identity codes become local file names (<code>.db, <code>.dbs, <code>.dat, the price
// lists) and the keys of section "IDENTITA". The settings file starts life as a file
// the studio's server sent, so a code read from it, or from any downloaded file, passes
// IsIdentityCode before it becomes either.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi::files {

inline constexpr size_t kIdentityCodeLength = 11;

// Exactly `length` ASCII letters and digits: the shape of the studio's codes.
bool IsLettersAndDigits(std::string_view code, size_t length);
// Exactly 11 ASCII letters and digits.
bool IsIdentityCode(std::string_view code);

// "DATA"/"Code" of the file; empty when it is missing, empty or not an identity code.
std::string ReadIdentityCode(const std::filesystem::path& file, bool readOnly = false);

// The keys of section "IDENTITA" that are identity codes, in file order.
std::vector<std::string> ListIdentityCodes(const std::filesystem::path& file, bool readOnly = false);

} // namespace quorvi::files
