/*
 * Loads a whole file into one string, in binary mode so bytes arrive untranslated; an empty file
 * gives an empty string, not nullopt.
 */
#include "core/files/FileBytes.h"

#include <fstream>
#include <iterator>

namespace quorvi::files {

std::optional<std::string> ReadFileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad())
    return std::nullopt;
  return bytes;
}

} // namespace quorvi::files
