#pragma once
// Cutting UTF-8 texts by characters, never inside one.
#include <cstddef>
#include <string_view>

namespace quorvi::files {

// The last `count` characters of a UTF-8 text (the whole text when it is shorter). Counts
// code points, so a name is never cut inside a character; a stray continuation byte
// counts with the character before it.
std::string_view LastCharacters(std::string_view utf8, size_t count);

} // namespace quorvi::files
