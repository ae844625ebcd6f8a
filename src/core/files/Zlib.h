#pragma once
// zlib streams (RFC 1950) of the images in packages and price lists.
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace quorvi::files {

class ZlibError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

inline constexpr size_t kMaxInflatedSize = 64u * 1024 * 1024;

// Compresses into one zlib stream; level 9 is what packages use for full images.
std::vector<uint8_t> Deflate(std::span<const uint8_t> data, int level = 9);
// Inflates one zlib stream. A damaged stream, or one that would grow past maxSize,
// raises ZlibError before allocating more than maxSize.
std::vector<uint8_t> Inflate(std::span<const uint8_t> data, size_t maxSize = kMaxInflatedSize);
// Raises as Inflate would, keeping nothing of what the stream inflates to.
void CheckInflates(std::span<const uint8_t> data, size_t maxSize = kMaxInflatedSize);

} // namespace quorvi::files
