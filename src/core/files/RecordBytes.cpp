/*
 * Reads and writes single fields at byte offsets of a record. Numbers go through LoadLE and
 * StoreLE byte by byte, so neither the machine's byte order nor a field's alignment matters. Texts
 * are converted between UTF-8 and Windows-1252 on the way. Offsets are not checked here: the
 * caller must keep each field inside the record.
 */
#include "core/files/RecordBytes.h"

#include "core/files/Win1252.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace quorvi::files {
namespace {

uint64_t LoadLE(Bytes r, size_t offset, size_t n) {
  uint64_t v = 0;
  // The lowest byte comes first: D2 04 00 00 gives 0x04D2 = 1234. Widening to 64 bits before the
  // shift keeps shifts of 32 and more defined.
  for (size_t i = 0; i < n; ++i)
    v |= uint64_t{r[offset + i]} << (8 * i);
  return v;
}

void StoreLE(MutableBytes r, size_t offset, size_t n, uint64_t v) {
  for (size_t i = 0; i < n; ++i)
    r[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace

std::string GetText(Bytes record, size_t offset, size_t size) {
  const auto area = record.subspan(offset, size);
  // Without a zero byte the text takes the whole area, so reading stops at the field's end.
  const auto end = std::find(area.begin(), area.end(), uint8_t{0});
  return Win1252ToUtf8(
      std::string_view(reinterpret_cast<const char*>(area.data()), static_cast<size_t>(end - area.begin())));
}

void PutText(MutableBytes record, size_t offset, size_t size, std::string_view utf8) {
  auto area = record.subspan(offset, size);
  std::fill(area.begin(), area.end(), uint8_t{0});
  const std::string bytes = Utf8ToWin1252(utf8);
  // One byte less than the area, so the last zero from the fill remains as terminator; size must
  // be at least 1. The cut counts Windows-1252 bytes, not UTF-8 ones.
  std::memcpy(area.data(), bytes.data(), std::min(bytes.size(), size - 1));
}

std::string GetShortString(Bytes record, size_t offset, size_t capacity) {
  const size_t len = std::min<size_t>(record[offset], capacity);
  return Win1252ToUtf8(std::string_view(reinterpret_cast<const char*>(record.data() + offset + 1), len));
}

void PutShortString(MutableBytes record, size_t offset, size_t capacity, std::string_view utf8) {
  // The field takes capacity + 1 bytes with its length byte, so capacity cannot exceed 255.
  auto area = record.subspan(offset, capacity + 1);
  std::fill(area.begin(), area.end(), uint8_t{0});
  const std::string bytes = Utf8ToWin1252(utf8);
  const size_t len = std::min(bytes.size(), capacity);
  area[0] = static_cast<uint8_t>(len);
  std::memcpy(area.data() + 1, bytes.data(), len);
}

int32_t GetInt32(Bytes r, size_t offset) {
  // Narrowed to 32 bits before turning signed, so FF FF FF FF reads as -1.
  return static_cast<int32_t>(static_cast<uint32_t>(LoadLE(r, offset, 4)));
}
void PutInt32(MutableBytes r, size_t offset, int32_t v) {
  StoreLE(r, offset, 4, static_cast<uint32_t>(v));
}
int64_t GetInt64(Bytes r, size_t offset) {
  return static_cast<int64_t>(LoadLE(r, offset, 8));
}
void PutInt64(MutableBytes r, size_t offset, int64_t v) {
  StoreLE(r, offset, 8, static_cast<uint64_t>(v));
}
double GetDouble(Bytes r, size_t offset) {
  return std::bit_cast<double>(LoadLE(r, offset, 8));
}
void PutDouble(MutableBytes r, size_t offset, double v) {
  StoreLE(r, offset, 8, std::bit_cast<uint64_t>(v));
}

} // namespace quorvi::files
