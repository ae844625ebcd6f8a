#pragma once
// Codes and names that come from outside (typed by the customer, read from a service
// record, listed by the server) and become local file names. Only plain names of the
// expected shape ever reach a path below the data folder.
#include "core/files/IdentityCode.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvi::customer {

using files::IsIdentityCode;
using files::kIdentityCodeLength;
inline constexpr size_t kServiceCodeLength = 8;

// Exactly 8 ASCII letters and digits.
bool IsServiceCode(std::string_view code);

// The message to show when a package file name of a service record is not a plain
// file name (empty, "." or "..", a folder separator, a control character, or "..").
std::optional<std::string> PackageNameError(std::string_view name);

// The last `count` characters of a UTF-8 text (the whole text when it is shorter). Counts
// code points, so a name is never cut inside a character; a stray continuation byte
// counts with the character before it.
std::string_view LastCharacters(std::string_view utf8, size_t count);

} // namespace quorvi::customer
