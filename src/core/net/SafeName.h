#pragma once
// Names that come from the studio's files (identity codes, record keys) become local
// file names; only plain names may do so.
#include <string_view>

namespace quorvi::net {

// Not empty, not "." or "..", no folder separator, no control character.
bool IsPlainFileName(std::string_view name);

} // namespace quorvi::net
