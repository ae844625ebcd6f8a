#pragma once
// Codes and names that come from outside (typed by the customer, read from a service
// record, listed by the server) and become local file names. Only plain names of the
// expected shape ever reach a path below the data folder.
#include "core/files/IdentityCode.h"
#include "core/files/Utf8Text.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quorvi::customer {

using files::IsIdentityCode;
using files::kIdentityCodeLength;
using files::LastCharacters;
inline constexpr size_t kServiceCodeLength = 8;

// Exactly 8 ASCII letters and digits.
bool IsServiceCode(std::string_view code);

// The message to show when a package file name of a service record is not a plain
// file name (empty, "." or "..", a folder separator, a control character, or "..").
std::optional<std::string> PackageNameError(std::string_view name);

} // namespace quorvi::customer
