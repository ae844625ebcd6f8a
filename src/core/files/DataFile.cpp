/*
 * Keeps named records one after another in a single file, each a transformed header followed by
 * transformed data, and finds them by section and key, compared through UpperWin1252. Lookups pass
 * through Locate, which first checks whether the file changed on disk and then indexes headers
 * only as far as it must. Write overwrites, appends or hands over to Rewrite, which builds a new
 * file and puts it in place through AtomicFile. The entries, the name maps, the read buffer and
 * Stamp_ describe one state of the file, so code that changes the file must update or reset them
 * together.
 */
#include "core/files/DataFile.h"

#include "core/files/AtomicWrite.h"
#include "core/files/Win1252.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace quorvi::files {
namespace {

constexpr size_t kReadAhead = 64 * 1024;
// Rewrites go to "<name>.tmp-XXXXXX" beside the file (mkstemp fills the X's).
constexpr std::string_view kTempInfix = ".tmp-";
constexpr size_t kTempSuffixLength = 6;

std::atomic<RewriteStepHook> StepHook{nullptr};

void RewriteStep(std::string_view step) {
  if (const RewriteStepHook hook = StepHook.load())
    hook(step);
}

std::mutex& KeyMutex() {
  static std::mutex m;
  return m;
}
std::string& ProgramKeyStorage() {
  static std::string key(kDefaultProgramKey);
  return key;
}

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

int32_t LoadInt32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24);
}
void StoreInt32(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<uint8_t>(u >> (8 * i));
}

std::string NameAt(const uint8_t* p) {
  const void* zero = std::memchr(p, 0, kNameSize);
  const size_t len = zero ? static_cast<const uint8_t*>(zero) - p : kNameSize;
  return std::string(reinterpret_cast<const char*>(p), len);
}

// Names of the API are UTF-8; on disk and in the index they are Windows-1252.
std::string DiskName(std::string_view utf8) {
  return Utf8ToWin1252(utf8);
}

// The zero byte keeps the two parts apart, so section "AB" with key "C" and section "A" with key
// "BC" stay different entries of FirstByName_.
std::string NameKey(std::string_view section, std::string_view key) {
  std::string k = UpperWin1252(section);
  k += '\0';
  k += UpperWin1252(key);
  return k;
}

// False leaves errno set and may leave part of the data written; Write cuts a failed append off
// again, and Rewrite discards its new file.
bool PwriteAll(int fd, const uint8_t* data, size_t size, uint64_t offset) {
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// Fewer bytes than asked mean that the file ended there, so callers must use the returned count; a
// read error throws.
size_t PreadAll(int fd, uint8_t* data, size_t size, uint64_t offset) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd, data + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      ThrowErrno("read");
    }
    if (n == 0)
      break;
    done += static_cast<size_t>(n);
  }
  return done;
}

// Copies [from, from + count) of one file to the end of another.
bool CopyRange(int in, uint64_t from, uint64_t count, int out) {
  auto offIn = static_cast<off_t>(from);
  while (count > 0) {
    // With no output offset given, the bytes go to out's own file position, which moves along with
    // the copy.
    const ssize_t n = ::copy_file_range(in, &offIn, out, nullptr, count, 0);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      // These errors mean that this way of copying is not available here. offIn, count and out's
      // position already reflect what was copied, so the loop below carries on from there, even
      // part-way.
      if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP)
        return false;
      std::vector<uint8_t> buf(1 << 20);
      while (count > 0) {
        const size_t want = count < buf.size() ? static_cast<size_t>(count) : buf.size();
        const ssize_t r = ::pread(in, buf.data(), want, offIn);
        if (r <= 0)
          return false;
        if (::write(out, buf.data(), static_cast<size_t>(r)) != r)
          return false;
        offIn += r;
        count -= static_cast<uint64_t>(r);
      }
      return true;
    }
    if (n == 0)
      return false;
    count -= static_cast<uint64_t>(n);
  }
  return true;
}

// The length and character tests spare files that merely share the prefix: for "a.dat" the name
// "a.dat.tmp-x1Y2z3" matches, "a.dat.tmp-backup1" does not.
bool IsOurTempName(const std::string& name, const std::string& prefix) {
  if (name.size() != prefix.size() + kTempSuffixLength || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// A writer holds a lock on its temporary file until it is renamed into place, so a file
// of ours that can be locked is what a crash left behind.
void RemoveStaleTemps(const std::filesystem::path& file) {
  const std::string prefix = file.filename().string() + std::string(kTempInfix);
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& candidate = it->path();
    if (!IsOurTempName(candidate.filename().string(), prefix))
      continue;
    const int fd = ::open(candidate.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
      continue;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(candidate.c_str());
    ::close(fd);
  }
}

} // namespace

void SetRewriteStepHook(RewriteStepHook hook) {
  StepHook.store(hook);
}

const std::string& ProgramKey() {
  std::lock_guard lock(KeyMutex());
  return ProgramKeyStorage();
}

void SetProgramKey(std::string key) {
  std::lock_guard lock(KeyMutex());
  ProgramKeyStorage() = std::move(key);
}

// XORs everything but the first byte with the repeated key, so the same call transforms and
// restores. The key starts afresh at the second byte of each buffer, so header and data are
// transformed separately, and data must be passed from its first byte: a piece from the middle
// would meet the wrong key bytes.
void Transform(uint8_t* buffer, size_t count, std::string_view key) {
  if (key.empty() || count < 2)
    return;
  const size_t len = key.size();
  size_t i = 1, k = 0;
  // Eight bytes at a time against the key repeated, from whichever position it is at.
  constexpr size_t kWord = sizeof(uint64_t);
  std::array<char, 256> repeated;
  // The table holds the key plus eight more bytes, so a full word can be loaded from each position
  // k below len. With a key of 3 bytes, k goes from 0 to 8 and back down to 2, since 8 mod 3 is 2.
  // Buffers of up to 64 bytes and keys above 248 use the byte loop alone.
  if (count > 64 && len + kWord <= repeated.size()) {
    for (size_t r = 0; r < len + kWord; ++r)
      repeated[r] = key[r % len];
    for (; i + kWord <= count; i += kWord) {
      uint64_t data, mask;
      std::memcpy(&data, buffer + i, kWord);
      std::memcpy(&mask, repeated.data() + k, kWord);
      data ^= mask;
      std::memcpy(buffer + i, &data, kWord);
      k += kWord;
      while (k >= len)
        k -= len;
    }
  }
  for (; i < count; ++i) {
    buffer[i] ^= static_cast<uint8_t>(key[k]);
    if (++k == len)
      k = 0;
  }
}

// The key is copied here, so a later SetProgramKey does not reach objects already open. A
// read-only object leaves stale temporary files alone.
TDataFile::TDataFile(std::filesystem::path fileName, bool readOnly)
    : FileName_(std::move(fileName)), ReadOnly_(readOnly), Key_(ProgramKey()) {
  if (!ReadOnly_)
    RemoveStaleTemps(FileName_);
  Open();
}

TDataFile::~TDataFile() {
  Close();
}

// Changes how the file is read and written from now on, without converting its records. The index
// was decoded with the old key and must go.
void TDataFile::SetKey(std::string key) {
  Key_ = std::move(key);
  ResetIndex();
}

void TDataFile::Open() {
  const int flags = (ReadOnly_ ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  // The mode counts only when a file is created. A read-only object creates a missing file too,
  // which then has no records.
  Fd_ = ::open(FileName_.c_str(), flags);
  // The settings file holds the server password and the customer's data: the user's alone.
  if (Fd_ < 0 && errno == ENOENT)
    Fd_ = ::open(FileName_.c_str(), flags | O_CREAT, 0600);
  if (Fd_ < 0)
    ThrowErrno("Cannot open " + FileName_.string());
  ResetIndex();
}

void TDataFile::Close() {
  if (Fd_ >= 0)
    ::close(Fd_);
  Fd_ = -1;
}

// Size, modification time in nanoseconds and inode together stand for one state of the file; the
// index is good only while they match.
TDataFile::FileStamp TDataFile::Stamp() const {
  struct stat st {};
  if (::fstat(Fd_, &st) != 0)
    ThrowErrno("stat " + FileName_.string());
  return {static_cast<uint64_t>(st.st_size), int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec,
          static_cast<uint64_t>(st.st_ino)};
}

// Another object may have replaced the file (a rename) or changed it since the last call.
void TDataFile::Revalidate() {
  struct stat onDisk {};
  // When the name no longer exists, the open descriptor stays in use; a different inode means that
  // the file was replaced and must be opened again.
  if (::stat(FileName_.c_str(), &onDisk) == 0 && static_cast<uint64_t>(onDisk.st_ino) != Stamp_.Inode) {
    Close();
    Open();
    return;
  }
  if (!(Stamp() == Stamp_))
    ResetIndex();
}

// Forgets what was derived from the file's bytes. The stamp is taken in the same step, because the
// next scan runs up to the size it records.
void TDataFile::ResetIndex() {
  AdoptedIndex_.clear();
  Entries_.clear();
  FirstByName_.clear();
  FirstBySection_.clear();
  ScanOffset_ = 0;
  ScanComplete_ = false;
  DamagedTail_.reset();
  BufferLength_ = 0;
  Stamp_ = Stamp();
}

// Reads the header at ScanOffset_ and indexes it; false at the end of the records.
bool TDataFile::ScanNext() {
  if (ScanComplete_)
    return false;
  const uint64_t fileSize = Stamp_.Size;
  const uint64_t at = ScanOffset_;
  // Fewer bytes than a header at the end are a partial record; a scan that stops exactly at the
  // file size has met a complete file.
  if (at + kHeaderSize > fileSize) {
    if (at < fileSize)
      DamagedTail_ = at;
    ScanComplete_ = true;
    return false;
  }
  if (at < BufferOffset_ || at + kHeaderSize > BufferOffset_ + BufferLength_) {
    // Past a record of more than an eighth of the window, only the header is read: the
    // window would hold a few headers at most, and copying the data in between costs
    // more than a read per header.
    const bool largeRecords =
        !Entries_.empty() && kHeaderSize + static_cast<uint64_t>(Entries_.back().DataLength) > kReadAhead / 8;
    Buffer_.resize(kReadAhead);
    BufferOffset_ = at;
    BufferLength_ = PreadAll(Fd_, Buffer_.data(), largeRecords ? kHeaderSize : kReadAhead, at);
    if (BufferLength_ < kHeaderSize) {
      DamagedTail_ = at;
      ScanComplete_ = true;
      return false;
    }
  }
  uint8_t header[kHeaderSize];
  std::memcpy(header, Buffer_.data() + (at - BufferOffset_), kHeaderSize);
  Transform(header, kHeaderSize, Key_);
  const int32_t tag = LoadInt32(header);
  const int32_t length = LoadInt32(header + 76);
  // A wrong key can also show up here, as a tag that does not match.
  if (tag != kRecordTag || length < 0)
    throw InvalidFileFormat();
  Entry e{at, length, NameAt(header + 4), NameAt(header + 40), false};
  const uint64_t next = at + kHeaderSize + static_cast<uint64_t>(length);
  // A record cut short stays in the index, so its remaining data can still be read; DamagedTail_
  // marks where the complete records end.
  if (next > fileSize) {
    e.Truncated = true;
    DamagedTail_ = at;
    ScanComplete_ = true;
  }
  ScanOffset_ = next;
  Entries_.push_back(std::move(e));
  AddToMaps(Entries_.size() - 1);
  return true;
}

void TDataFile::AddToMaps(size_t index) {
  Entry& e = Entries_[index];
  // try_emplace keeps the earlier index, so a search finds the first record of a name, and a later
  // one is marked Repeated.
  e.Repeated = !FirstByName_.try_emplace(NameKey(e.Section, e.Key), index).second;
  // Records of a section mostly follow one another: only a new section can be a first.
  if (index == 0 || Entries_[index - 1].Section != e.Section)
    FirstBySection_.try_emplace(UpperWin1252(e.Section), index);
}

void TDataFile::ScanAll() {
  while (ScanNext()) {
  }
}

// Alternates between looking in the map and indexing one more header, so a hit reads no further
// than needed and a miss scans the whole file. The key "$test" asks for the first record of the
// section, whatever its key. The returned position is good only until the index is next reset.
std::optional<size_t> TDataFile::Locate(std::string_view section, std::string_view key) {
  Revalidate();
  const bool anyKey = key == "$test";
  const std::string sec = DiskName(section);
  const std::string wanted = anyKey ? UpperWin1252(sec) : NameKey(sec, DiskName(key));
  auto& map = anyKey ? FirstBySection_ : FirstByName_;
  while (true) {
    if (auto it = map.find(wanted); it != map.end()) {
      if (ConfirmHeader(it->second))
        return it->second;
      DropKeyIndex(); // from here on every entry comes from the file itself
      continue;
    }
    if (!ScanNext())
      return std::nullopt;
  }
}

// An entry that came from an adopted key index is checked against its header once.
bool TDataFile::ConfirmHeader(size_t index) {
  Entry& e = Entries_[index];
  if (e.Checked)
    return true;
  uint8_t header[kHeaderSize];
  if (PreadAll(Fd_, header, kHeaderSize, e.Offset) != kHeaderSize)
    return false;
  Transform(header, kHeaderSize, Key_);
  e.Checked = LoadInt32(header) == kRecordTag && LoadInt32(header + 76) == e.DataLength &&
              NameAt(header + 4) == e.Section && NameAt(header + 40) == e.Key;
  return e.Checked;
}

bool TDataFile::Find(std::string_view section, std::string_view key, RecordHeader* header) {
  const auto found = Locate(section, key);
  if (found && header) {
    const Entry& e = Entries_[*found];
    *header = {kRecordTag, Win1252ToUtf8(e.Section), Win1252ToUtf8(e.Key), e.DataLength};
  }
  return found.has_value();
}

int TDataFile::Count() {
  Revalidate();
  ScanAll();
  return static_cast<int>(Entries_.size());
}

std::vector<std::string> TDataFile::ListKeys(std::string_view section) {
  Revalidate();
  ScanAll();
  const std::string wanted = UpperWin1252(DiskName(section));
  std::vector<std::string> keys;
  for (const Entry& e : Entries_)
    if (UpperWin1252(e.Section) == wanted)
      keys.push_back(Win1252ToUtf8(e.Key));
  return keys;
}

std::vector<RecordInfo> TDataFile::Records() {
  Revalidate();
  ScanAll();
  std::vector<RecordInfo> out;
  out.reserve(Entries_.size());
  for (const Entry& e : Entries_)
    out.push_back({Win1252ToUtf8(e.Section), Win1252ToUtf8(e.Key), e.DataLength, e.Offset, e.Truncated});
  return out;
}

namespace {

// Clips the length to what the file holds: a record that claims 500 bytes with 120 left gives 120.
// The second resize covers a file that shrank after its size was taken.
std::vector<uint8_t> ReadDataBounded(int fd, const RecordInfo& record, uint64_t fileSize, std::string_view key) {
  const uint64_t start = record.Offset + kHeaderSize;
  const uint64_t available = fileSize > start ? fileSize - start : 0;
  const auto length = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(record.DataLength), available));
  std::vector<uint8_t> data(length);
  data.resize(PreadAll(fd, data.data(), length, start));
  Transform(data.data(), data.size(), key);
  return data;
}

} // namespace

// Decodes a copy and leaves the stored bytes as they are. A negative length is refused, as it
// would become a huge size when cast.
RecordHeader DecodeHeader(std::span<const uint8_t, kHeaderSize> stored, std::string_view key) {
  uint8_t header[kHeaderSize];
  std::memcpy(header, stored.data(), kHeaderSize);
  Transform(header, kHeaderSize, key);
  RecordHeader decoded{LoadInt32(header), Win1252ToUtf8(NameAt(header + 4)), Win1252ToUtf8(NameAt(header + 40)),
                       LoadInt32(header + 76)};
  if (decoded.Tag != kRecordTag || decoded.DataLength < 0)
    throw InvalidFileFormat();
  return decoded;
}

std::vector<uint8_t> ReadRecordData(int fd, const RecordInfo& record, std::string_view key) {
  struct stat st {};
  if (::fstat(fd, &st) != 0)
    ThrowErrno("stat");
  return ReadDataBounded(fd, record, static_cast<uint64_t>(st.st_size), key);
}

// The offset is used as given, so the record must come from Records or FindRecord on the file as
// it now stands.
std::vector<uint8_t> TDataFile::ReadData(const RecordInfo& record) {
  return ReadDataBounded(Fd_, record, Stamp_.Size, Key_);
}

std::optional<RecordInfo> TDataFile::FindRecord(std::string_view section, std::string_view key) {
  const auto found = Locate(section, key);
  if (!found)
    return std::nullopt;
  const Entry& e = Entries_[*found];
  return RecordInfo{Win1252ToUtf8(e.Section), Win1252ToUtf8(e.Key), e.DataLength, e.Offset, e.Truncated};
}

// Returns the number of bytes read, 0 for an empty record and -1 when there is none of that name.
// The limit is tested against the length in the header, so a truncated record that claims too much
// throws as well.
int TDataFile::Read(std::string_view section, std::string_view key, void* destination, size_t destinationSize) {
  const auto found = Locate(section, key);
  if (!found)
    return -1;
  const Entry& e = Entries_[*found];
  if (static_cast<size_t>(e.DataLength) > destinationSize)
    throw InvalidFileFormat("Invalid file format: record " + Win1252ToUtf8(e.Section) + "/" + Win1252ToUtf8(e.Key) +
                            " holds " + std::to_string(e.DataLength) + " bytes where at most " +
                            std::to_string(destinationSize) + " are expected.");
  auto* dest = static_cast<uint8_t*>(destination);
  const size_t got = PreadAll(Fd_, dest, static_cast<size_t>(e.DataLength), e.Offset + kHeaderSize);
  Transform(dest, got, Key_);
  return static_cast<int>(got);
}

// Data below the window's size comes through the read-ahead buffer, so records lying
// one after another cost one read per window.
size_t TDataFile::ReadThroughBuffer(uint64_t offset, uint8_t* destination, size_t length) {
  if (length == 0)
    return 0;
  if (length >= kReadAhead)
    return PreadAll(Fd_, destination, length, offset);
  // With a window over bytes 0 to 65535, 600 bytes of data at 65000 would end at 65600, so the
  // window is refilled from 65000.
  if (offset < BufferOffset_ || offset + length > BufferOffset_ + BufferLength_) {
    Buffer_.resize(kReadAhead);
    BufferOffset_ = offset;
    BufferLength_ = PreadAll(Fd_, Buffer_.data(), kReadAhead, offset);
  }
  const size_t got = static_cast<size_t>(std::min<uint64_t>(length, BufferOffset_ + BufferLength_ - offset));
  std::memcpy(destination, Buffer_.data() + (offset - BufferOffset_), got);
  return got;
}

// Goes through the known entries and then scans on, in file order. One buffer serves all the
// records, so the span handed to visit holds only during the call. visit must not write through
// this object, since a rewrite renumbers the entries that the loop counts.
void TDataFile::ReadSection(std::string_view section, size_t maxLength, const SectionVisitor& visit) {
  Revalidate();
  const std::string wanted = UpperWin1252(DiskName(section));
  std::vector<uint8_t> data;
  for (size_t i = 0; i < Entries_.size() || ScanNext(); ++i) {
    const Entry& e = Entries_[i];
    if (UpperWin1252(e.Section) != wanted)
      continue;
    // A repeated key reads as its first record, as a search finds that one (rare).
    const size_t sourceIndex = e.Repeated ? FirstByName_.at(NameKey(e.Section, e.Key)) : i;
    if (!ConfirmHeader(i) || !ConfirmHeader(sourceIndex)) {
      DropKeyIndex();
      throw InvalidFileFormat("Invalid file format: the key index of " + FileName_.string() +
                              " does not match the file.");
    }
    const Entry& source = Entries_[sourceIndex];
    if (static_cast<size_t>(source.DataLength) > maxLength)
      throw InvalidFileFormat("Invalid file format: record " + Win1252ToUtf8(e.Section) + "/" + Win1252ToUtf8(e.Key) +
                              " holds " + std::to_string(source.DataLength) + " bytes where at most " +
                              std::to_string(maxLength) + " are expected.");
    data.resize(static_cast<size_t>(source.DataLength));
    data.resize(ReadThroughBuffer(source.Offset + kHeaderSize, data.data(), data.size()));
    Transform(data.data(), data.size(), Key_);
    visit(Win1252ToUtf8(e.Key), data);
  }
}

std::vector<SectionRecord> TDataFile::ReadSection(std::string_view section, size_t maxLength) {
  std::vector<SectionRecord> out;
  ReadSection(section, maxLength, [&out](std::string_view key, std::span<const uint8_t> data) {
    out.push_back({std::string(key), {data.begin(), data.end()}});
  });
  return out;
}

std::optional<std::vector<uint8_t>> TDataFile::ReadStream(std::string_view section, std::string_view key) {
  const auto found = Locate(section, key);
  if (!found)
    return std::nullopt;
  // Bounded by the file: a cut-short record yields what is there.
  const Entry& e = Entries_[*found];
  return ReadData({{}, {}, e.DataLength, e.Offset, e.Truncated});
}

// Gives the default for a missing record and for one shorter than a double; a longer one yields
// its first bytes, in the machine's own byte order.
double TDataFile::ReadDouble(std::string_view section, std::string_view key, double defaultValue) {
  const auto data = ReadStream(section, key);
  if (!data || data->size() < sizeof(double))
    return defaultValue;
  double v;
  std::memcpy(&v, data->data(), sizeof v);
  return v;
}

uint8_t TDataFile::ReadByte(std::string_view section, std::string_view key, uint8_t defaultValue) {
  const auto data = ReadStream(section, key);
  if (!data || data->empty())
    return defaultValue;
  return (*data)[0];
}

void TDataFile::RequireWritable() const {
  if (ReadOnly_)
    throw std::system_error(EACCES, std::generic_category(), FileName_.string() + " is read-only");
}

// Both names must already be within kMaxNameLength, which Write checks, since the copies go by the
// names' own sizes. The zero fill ends each name for NameAt. The fields start at 0, 4, 40 and 76.
std::string TDataFile::HeaderBytes(const std::string& section, const std::string& key, int32_t length) const {
  std::string h(kHeaderSize, '\0');
  auto* p = reinterpret_cast<uint8_t*>(h.data());
  StoreInt32(p, kRecordTag);
  std::memcpy(p + 4, section.data(), section.size());
  std::memcpy(p + 40, key.data(), key.size());
  StoreInt32(p + 76, length);
  Transform(p, kHeaderSize, Key_);
  return h;
}

// A record of equal length is overwritten in place, one of another length goes through Rewrite and
// moves to the end, and a new one is appended. Returns size, or -1 when writing fails; names too
// long, data too large and a read-only object throw before anything is written.
int TDataFile::Write(std::string_view section, std::string_view key, const void* data, size_t size) {
  RequireWritable();
  const std::string sec = DiskName(section);
  const std::string k = DiskName(key);
  if (sec.size() > kMaxNameLength || k.size() > kMaxNameLength)
    throw std::invalid_argument("Section and key names hold at most 35 characters.");
  if (size > static_cast<size_t>(INT32_MAX))
    throw std::invalid_argument("A record holds at most 2 GiB.");

  std::vector<uint8_t> scrambled(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
  Transform(scrambled.data(), scrambled.size(), Key_);

  std::string record = HeaderBytes(sec, k, static_cast<int32_t>(size));
  record.append(reinterpret_cast<const char*>(scrambled.data()), scrambled.size());

  if (const auto found = Locate(section, key)) {
    const Entry& e = Entries_[*found];
    if (!e.Truncated && static_cast<size_t>(e.DataLength) == size) {
      BufferLength_ = 0; // it may hold the old data
      if (!PwriteAll(Fd_, scrambled.data(), size, e.Offset + kHeaderSize))
        return -1;
      // Takes in this object's own change, so that Revalidate does not drop a good index.
      Stamp_ = Stamp();
      return static_cast<int>(size);
    }
    return Rewrite(*found, record) ? static_cast<int>(size) : -1;
  }

  // Append after the last complete record; a partial record left by a crash goes first.
  ScanAll();
  if (DamagedTail_) {
    // The next scan would take bytes appended after a partial record for that record's data. The
    // reset also removes its entry from the index.
    if (::ftruncate(Fd_, static_cast<off_t>(*DamagedTail_)) != 0)
      return -1;
    ResetIndex();
    ScanAll();
  }
  const uint64_t end = Stamp_.Size;
  if (!PwriteAll(Fd_, reinterpret_cast<const uint8_t*>(record.data()), record.size(), end)) {
    // Takes back whatever part of the record was written, so that later appends do not follow a
    // fragment.
    [[maybe_unused]] int rc = ::ftruncate(Fd_, static_cast<off_t>(end));
    ResetIndex();
    return -1;
  }
  Stamp_ = Stamp();
  Entries_.push_back({end, static_cast<int32_t>(size), sec, k, false});
  AddToMaps(Entries_.size() - 1);
  // The new record is indexed already, so a scan must not meet it again.
  ScanOffset_ = end + record.size();
  return static_cast<int>(size);
}

int TDataFile::WriteDouble(std::string_view section, std::string_view key, double value) {
  return Write(section, key, &value, sizeof value);
}

int TDataFile::WriteByte(std::string_view section, std::string_view key, uint8_t value) {
  return Write(section, key, &value, 1);
}

// A name that is not found is no error. With nothing to append, Rewrite copies the complete
// records other than this one.
void TDataFile::Delete(std::string_view section, std::string_view key) {
  RequireWritable();
  if (const auto found = Locate(section, key); found && !Rewrite(*found, {}))
    throw std::system_error(errno, std::generic_category(), "Cannot rewrite " + FileName_.string());
}

// Writes the complete records without the one at index skip, then appended, to a new file
// beside this one and renames it into place: at every moment the file on disk is the old
// or the new one. A partial record left by a crash is dropped. False (errno set, the file
// unchanged) when the disk refuses.
bool TDataFile::Rewrite(std::optional<size_t> skip, std::string_view appended) {
  ScanAll();
  const uint64_t end = DamagedTail_.value_or(Stamp_.Size);
  // With end at 400 and the skipped record at 100 to 250, bytes 0 to 99 and 250 to 399 are copied,
  // and the new record goes to offset 250. A truncated record starts at end, so both bounds become
  // end and neither copy includes it.
  uint64_t skipFrom = end, skipTo = end;
  if (skip) {
    const Entry& e = Entries_[*skip];
    skipFrom = e.Offset;
    skipTo = std::min<uint64_t>(end, e.Offset + kHeaderSize + static_cast<uint64_t>(e.DataLength));
  }

  std::string temp = FileName_.string() + std::string(kTempInfix) + std::string(kTempSuffixLength, 'X');
  const int out = ::mkstemp(temp.data());
  if (out < 0)
    return false;
  AtomicFile replacement(FileName_, temp);
  bool ok = ::flock(out, LOCK_EX) == 0;
  RewriteStep("created");
  struct stat st {};
  // Each step runs only when those before it succeeded. The new file takes over the old one's
  // permissions, since mkstemp creates it with its own.
  ok = ok && ::fstat(Fd_, &st) == 0 && ::fchmod(out, st.st_mode & 07777) == 0 && CopyRange(Fd_, 0, skipFrom, out) &&
       CopyRange(Fd_, skipTo, end - skipTo, out) &&
       PwriteAll(out, reinterpret_cast<const uint8_t*>(appended.data()), appended.size(), skipFrom + (end - skipTo)) &&
       ::fsync(out) == 0;
  if (ok) {
    RewriteStep("written");
    // Still locked: the lock ends with the close, after the rename.
    ok = replacement.Commit();
  }
  // Saved because the removal and the close may change it. After a successful Commit, Discard does
  // nothing.
  const int err = errno;
  replacement.Discard();
  ::close(out);
  errno = err;
  if (!ok)
    return false;
  RewriteStep("renamed");
  // Fd_ still refers to the replaced file, so the name must be opened anew, which also empties the
  // index.
  Close();
  Open();
  return true;
}

} // namespace quorvi::files
