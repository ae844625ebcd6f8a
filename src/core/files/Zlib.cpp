#include "core/files/Zlib.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace quorvi::files {

std::vector<uint8_t> Deflate(std::span<const uint8_t> data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<uint8_t> out(size);
  const int rc = compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level);
  if (rc != Z_OK)
    throw ZlibError("zlib compression failed");
  out.resize(size);
  return out;
}

std::vector<uint8_t> Inflate(std::span<const uint8_t> data, size_t maxSize) {
  z_stream zs{};
  if (inflateInit(&zs) != Z_OK)
    throw ZlibError("zlib: cannot start inflating");
  const std::unique_ptr<z_stream, int (*)(z_stream*)> guard(&zs, inflateEnd);
  zs.next_in = const_cast<Bytef*>(data.data());
  zs.avail_in = static_cast<uInt>(data.size());

  std::vector<uint8_t> out;
  out.reserve(std::min(maxSize, data.size() * 4 + 4096));
  uint8_t block[64 * 1024];
  for (;;) {
    zs.next_out = block;
    zs.avail_out = sizeof block;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const size_t produced = sizeof block - zs.avail_out;
    if (out.size() + produced > maxSize)
      throw ZlibError("zlib: stream inflates past the allowed size");
    out.insert(out.end(), block, block + produced);
    if (rc == Z_STREAM_END)
      return out;
    if (rc != Z_OK && !(rc == Z_BUF_ERROR && produced > 0))
      throw ZlibError(std::string("zlib: ") + (zs.msg ? zs.msg : "damaged or truncated stream"));
  }
}

} // namespace quorvi::files
