#include "core/files/Zlib.h"

#include <libdeflate.h>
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

// Inflating is on the path of every thumbnail, and libdeflate does it in about half the
// time zlib takes. It needs the whole output buffer up front, so the buffer grows by
// doubling, never past maxSize, and each thread keeps it for the next stream.
namespace {

// Inflates into this thread's buffer; the size produced.
size_t InflateInPlace(std::span<const uint8_t> data, size_t maxSize, std::vector<uint8_t>& buffer) {
  using Decompressor = std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)>;
  thread_local const Decompressor decompressor(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
  if (!decompressor)
    throw ZlibError("zlib: cannot start inflating");
  size_t capacity = std::min(maxSize, std::max(data.size() * 4, size_t{64 * 1024}));
  for (;;) {
    if (buffer.size() < capacity)
      buffer.resize(capacity);
    size_t produced = 0;
    const libdeflate_result rc =
        libdeflate_zlib_decompress(decompressor.get(), data.data(), data.size(), buffer.data(), capacity, &produced);
    if (rc == LIBDEFLATE_SUCCESS)
      return produced;
    if (rc != LIBDEFLATE_INSUFFICIENT_SPACE)
      throw ZlibError("zlib: damaged or truncated stream");
    if (capacity == maxSize)
      throw ZlibError("zlib: stream inflates past the allowed size");
    capacity = capacity > maxSize / 2 ? maxSize : capacity * 2;
  }
}

// A buffer grown for a rare large stream is not kept.
void TrimBuffer(std::vector<uint8_t>& buffer) {
  constexpr size_t kKeptBuffer = 4u * 1024 * 1024;
  if (buffer.size() > kKeptBuffer)
    std::vector<uint8_t>().swap(buffer);
}

thread_local std::vector<uint8_t> Buffer;

} // namespace

std::vector<uint8_t> Inflate(std::span<const uint8_t> data, size_t maxSize) {
  try {
    const size_t produced = InflateInPlace(data, maxSize, Buffer);
    std::vector<uint8_t> out(Buffer.begin(), Buffer.begin() + static_cast<std::ptrdiff_t>(produced));
    TrimBuffer(Buffer);
    return out;
  } catch (...) {
    TrimBuffer(Buffer);
    throw;
  }
}

void CheckInflates(std::span<const uint8_t> data, size_t maxSize) {
  try {
    InflateInPlace(data, maxSize, Buffer);
  } catch (...) {
    TrimBuffer(Buffer);
    throw;
  }
  TrimBuffer(Buffer);
}

} // namespace quorvi::files
