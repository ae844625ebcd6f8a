/*
 * Loads and stores whole files in binary mode, so no line ending is translated.
 */
#include "studio/FileBytes.h"

#include "studio/Options.h"

#include <fstream>
#include <system_error>

namespace quorvi::studio {
namespace fs = std::filesystem;

std::vector<uint8_t> ReadFileBytes(const fs::path& file, uintmax_t maxSize) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec))
    throw ToolError(file.string() + ": no such file");
  // The size is compared with the limit before the buffer is allocated. An empty file yields an
  // empty vector, and a file that shrinks before the read ends in the error below.
  const uintmax_t size = fs::file_size(file);
  if (size > maxSize)
    throw ToolError(file.string() + ": file too large (" + std::to_string(size) + " bytes)");
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> data(size);
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)))
    throw std::system_error(errno, std::generic_category(), "cannot read " + file.string());
  return data;
}

void WriteFileBytes(const fs::path& file, std::span<const uint8_t> data) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // Closing flushes, so a full disk is noticed before the test.
  out.close();
  if (!out)
    throw std::system_error(errno, std::generic_category(), "cannot write " + file.string());
}

} // namespace quorvi::studio
