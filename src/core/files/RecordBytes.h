#pragma once
// Field access inside fixed-layout records: little-endian integers and floats,
// zero-terminated Windows-1252 texts (char[n] holds at most n - 1 characters) and
// length-prefixed texts. Texts are UTF-8 on the program's side.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorvi::files {

using Bytes = std::span<const uint8_t>;
using MutableBytes = std::span<uint8_t>;

std::string GetText(Bytes record, size_t offset, size_t size);
// Converts, cuts to size - 1 bytes and zero-fills the rest of the area.
void PutText(MutableBytes record, size_t offset, size_t size, std::string_view utf8);

// Length byte followed by `capacity` characters; a length above the capacity is clamped.
std::string GetShortString(Bytes record, size_t offset, size_t capacity);
void PutShortString(MutableBytes record, size_t offset, size_t capacity, std::string_view utf8);

int32_t GetInt32(Bytes record, size_t offset);
void PutInt32(MutableBytes record, size_t offset, int32_t value);
int64_t GetInt64(Bytes record, size_t offset);
void PutInt64(MutableBytes record, size_t offset, int64_t value);
double GetDouble(Bytes record, size_t offset);
void PutDouble(MutableBytes record, size_t offset, double value);

} // namespace quorvi::files
