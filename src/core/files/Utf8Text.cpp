/*
 * Walks back from the end of the text, counting each byte that does not continue a UTF-8
 * character.
 */
#include "core/files/Utf8Text.h"

namespace quorvi::files {

std::string_view LastCharacters(std::string_view utf8, size_t count) {
  size_t start = utf8.size();
  for (size_t found = 0; found < count && start > 0;) {
    --start;
    if ((static_cast<unsigned char>(utf8[start]) & 0xC0) != 0x80 || start == 0)
      ++found;
  }
  return utf8.substr(start);
}

} // namespace quorvi::files
