// The key index of a keyed record file: every record's section, key and data length, so
// that a file of many large records is listed by one small sequential read instead of a
// read per header. Offsets follow from the lengths, records lying one after another.
//
//   "QRVKIDX1" | size u64 | mtime ns i64 | inode u64 | key hash u64 | count u32
//   count x (section length u8, section, key length u8, key, data length i32)
//   crc32 of everything before it, u32; all little-endian, names as stored.
#include "core/files/AtomicWrite.h"
#include "core/files/DataFile.h"
#include "core/files/FileBytes.h"

#include <zlib.h>

#include <climits>
#include <system_error>

namespace quorvi::files {
namespace {

constexpr std::string_view kMagic = "QRVKIDX1";
constexpr size_t kFixedSize = 8 + 8 + 8 + 8 + 8 + 4;
constexpr size_t kEntryMaxSize = 1 + kNameSize + 1 + kNameSize + 4;

uint64_t KeyHash(std::string_view key) {
  uint64_t hash = 14695981039346656037ull; // FNV-1a
  for (const char c : key)
    hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ull;
  return hash;
}

void Append(std::string& out, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>(value >> (8 * i));
}

void AppendName(std::string& out, const std::string& name) {
  out += static_cast<char>(name.size());
  out += name;
}

uint32_t Crc(std::string_view bytes) {
  return static_cast<uint32_t>(
      ::crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

// Reads forward through the index; every read fails once the bytes run out.
class Reader {
public:
  explicit Reader(std::string_view bytes) : Bytes_(bytes) {}
  bool Take(uint64_t& value, int bytes) {
    if (Bytes_.size() - At_ < static_cast<size_t>(bytes))
      return false;
    value = 0;
    for (int i = 0; i < bytes; ++i)
      value |= uint64_t{static_cast<uint8_t>(Bytes_[At_ + i])} << (8 * i);
    At_ += static_cast<size_t>(bytes);
    return true;
  }
  bool TakeName(std::string& name) {
    uint64_t length = 0;
    if (!Take(length, 1) || length > kNameSize || Bytes_.size() - At_ < length)
      return false;
    name.assign(Bytes_.substr(At_, length));
    At_ += length;
    return true;
  }
  bool AtEnd() const { return At_ == Bytes_.size(); }

private:
  std::string_view Bytes_;
  size_t At_ = 0;
};

} // namespace

std::filesystem::path KeyIndexFile(const std::filesystem::path& file) {
  return std::filesystem::path(file).concat(".keys");
}

std::string TDataFile::KeyIndexBytes() const {
  std::string out(kMagic);
  Append(out, Stamp_.Size, 8);
  Append(out, static_cast<uint64_t>(Stamp_.MtimeNs), 8);
  Append(out, Stamp_.Inode, 8);
  Append(out, KeyHash(Key_), 8);
  Append(out, Entries_.size(), 4);
  for (const Entry& e : Entries_) {
    AppendName(out, e.Section);
    AppendName(out, e.Key);
    Append(out, static_cast<uint32_t>(e.DataLength), 4);
  }
  Append(out, Crc(out), 4);
  return out;
}

bool TDataFile::ParseKeyIndex(std::string_view bytes) {
  if (bytes.size() < kFixedSize + 4 || bytes.substr(0, kMagic.size()) != kMagic)
    return false;
  const std::string_view body = bytes.substr(0, bytes.size() - 4);
  Reader crc(bytes.substr(body.size()));
  uint64_t storedCrc = 0;
  if (!crc.Take(storedCrc, 4) || storedCrc != Crc(body))
    return false;
  Reader in(body.substr(kMagic.size()));
  uint64_t size = 0, mtime = 0, inode = 0, keyHash = 0, count = 0;
  if (!in.Take(size, 8) || !in.Take(mtime, 8) || !in.Take(inode, 8) || !in.Take(keyHash, 8) || !in.Take(count, 4))
    return false;
  if (!(FileStamp{size, static_cast<int64_t>(mtime), inode} == Stamp_) || keyHash != KeyHash(Key_) ||
      count > Stamp_.Size / kHeaderSize)
    return false;
  std::vector<Entry> entries;
  entries.reserve(count);
  uint64_t offset = 0;
  for (uint64_t i = 0; i < count; ++i) {
    Entry e{offset, 0, {}, {}, false};
    uint64_t length = 0;
    if (!in.TakeName(e.Section) || !in.TakeName(e.Key) || !in.Take(length, 4) || length > INT32_MAX)
      return false;
    e.DataLength = static_cast<int32_t>(length);
    e.Checked = false;
    offset += kHeaderSize + length;
    if (offset > Stamp_.Size)
      return false;
    entries.push_back(std::move(e));
  }
  if (!in.AtEnd() || offset != Stamp_.Size)
    return false;
  Entries_ = std::move(entries);
  FirstByName_.clear();
  FirstBySection_.clear();
  FirstByName_.reserve(Entries_.size());
  for (size_t i = 0; i < Entries_.size(); ++i)
    AddToMaps(i);
  ScanOffset_ = Stamp_.Size;
  ScanComplete_ = true;
  DamagedTail_.reset();
  return true;
}

bool TDataFile::AdoptKeyIndex(const std::filesystem::path& indexFile) {
  Revalidate();
  std::error_code ec;
  const uintmax_t indexSize = std::filesystem::file_size(indexFile, ec);
  // No larger than the longest index a file of this size can have.
  if (ec || indexSize > kFixedSize + 4 + (Stamp_.Size / kHeaderSize) * kEntryMaxSize)
    return false;
  const std::optional<std::string> bytes = ReadFileBytes(indexFile);
  if (!bytes || !ParseKeyIndex(*bytes))
    return false;
  AdoptedIndex_ = indexFile;
  return true;
}

bool TDataFile::WriteKeyIndex(const std::filesystem::path& indexFile) {
  Revalidate();
  ScanAll();
  if (DamagedTail_)
    return false;
  return WriteFileAtomically(indexFile, KeyIndexBytes());
}

void TDataFile::DropKeyIndex() {
  std::error_code ec;
  if (!AdoptedIndex_.empty())
    std::filesystem::remove(AdoptedIndex_, ec);
  ResetIndex();
}

} // namespace quorvi::files
