#pragma once
// Keyed record file: records addressed by section and key, each an 80-byte header and
// its data, both scrambled with a cyclic XOR against the program key. The layout is
// shared with the studio's tools and must stay byte-exact.
//
// Threading: one object is used by one thread. Objects are meant to be short-lived
// (open, one or a few operations, close), but an object may also be kept: it notices
// changes made to the file by others through the file's size, time and identity.
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quorvi::files {

inline constexpr int32_t kRecordTag = 274;
inline constexpr size_t kHeaderSize = 80;
inline constexpr size_t kNameSize = 36;
inline constexpr size_t kMaxNameLength = kNameSize - 1;
inline constexpr std::string_view kDefaultProgramKey = "Qv7RmK2pX9tLw4ZbN8cHs3YdF6gJa";

// The key every new object scrambles with; the deployment settings may replace it.
const std::string& ProgramKey();
void SetProgramKey(std::string key);

// A damaged file: wrong record tag, impossible length, or a record that does not fit
// what its reader expects.
class InvalidFileFormat : public std::runtime_error {
public:
  explicit InvalidFileFormat(const std::string& what = "Invalid file format.") : std::runtime_error(what) {}
};

struct RecordHeader {
  int32_t Tag = kRecordTag;
  std::string Section; // UTF-8
  std::string Key;     // UTF-8
  int32_t DataLength = 0;
};

// One record as found by a scan, in file order.
struct RecordInfo {
  std::string Section; // UTF-8
  std::string Key;     // UTF-8
  int32_t DataLength = 0;
  uint64_t Offset = 0;    // of the header
  bool Truncated = false; // the file ends inside its data
};

// One record of a section with its data, as ReadSection gives them.
struct SectionRecord {
  std::string Key; // UTF-8
  std::vector<uint8_t> Data;
};

// XOR scrambling: byte 0 unchanged, byte i >= 1 with key[(i - 1) mod L]. Its own inverse.
void Transform(uint8_t* buffer, size_t count, std::string_view key);

// Called at each step of a whole-file rewrite ("created", "written", "renamed") so that a
// test can end the process there; null (the default) does nothing.
using RewriteStepHook = void (*)(std::string_view step);
void SetRewriteStepHook(RewriteStepHook hook);

// A record's header as stored (scrambled with key); raises InvalidFileFormat for a
// wrong tag or a negative length.
RecordHeader DecodeHeader(std::span<const uint8_t, kHeaderSize> stored, std::string_view key);

// The unscrambled data of a record, read from a descriptor of its file; safe to call on
// several threads at once. A record cut short yields the bytes that are there.
std::vector<uint8_t> ReadRecordData(int fd, const RecordInfo& record, std::string_view key);

// Where the key index of a file is kept: beside it.
std::filesystem::path KeyIndexFile(const std::filesystem::path& file);

class TDataFile {
public:
  // Opens the file (read-only when asked), creating it empty when it does not exist.
  // Opened for writing, it first removes the temporary files a crash in the middle of a
  // rewrite left beside it. Throws std::system_error when the file cannot be opened or
  // created.
  TDataFile(std::filesystem::path fileName, bool readOnly = false);
  ~TDataFile();
  TDataFile(const TDataFile&) = delete;
  TDataFile& operator=(const TDataFile&) = delete;

  const std::filesystem::path& FileName() const { return FileName_; }
  const std::string& Key() const { return Key_; }
  void SetKey(std::string key);

  // Names are UTF-8 and compare without regard to case. The key "$test" matches the
  // first record of the section whatever its key.
  bool Find(std::string_view section, std::string_view key, RecordHeader* header = nullptr);
  int Count();
  std::vector<std::string> ListKeys(std::string_view section);

  // Every record in file order (duplicates included), and the data of one of them.
  std::vector<RecordInfo> Records();
  std::vector<uint8_t> ReadData(const RecordInfo& record);
  // Where the record (section, key) lies, for reading its data elsewhere
  // (ReadRecordData); nullopt when not found.
  std::optional<RecordInfo> FindRecord(std::string_view section, std::string_view key);
  // The identity of the file the object has open; it changes when another object
  // renamed a new file into place.
  uint64_t Inode() const { return Stamp_.Inode; }

  // Reads the record into a fixed-size destination; -1 when not found. A stored record
  // larger than the destination raises InvalidFileFormat and writes nothing. A record cut
  // short by a crash returns the bytes actually present.
  int Read(std::string_view section, std::string_view key, void* destination, size_t destinationSize);
  template <size_t N> int Read(std::string_view section, std::string_view key, std::array<uint8_t, N>& destination) {
    return Read(section, key, destination.data(), N);
  }
  // Every record of the section in file order, each with the data Read gives for its key
  // (a key that occurs twice gets the first record's data twice), in one pass over the
  // file. A record larger than maxLength raises InvalidFileFormat.
  std::vector<SectionRecord> ReadSection(std::string_view section, size_t maxLength);
  // The same records handed one by one to a visitor, without keeping them; the data is
  // valid during the call only.
  using SectionVisitor = std::function<void(std::string_view key, std::span<const uint8_t> data)>;
  void ReadSection(std::string_view section, size_t maxLength, const SectionVisitor& visit);
  // The whole record, unscrambled; nullopt when not found.
  std::optional<std::vector<uint8_t>> ReadStream(std::string_view section, std::string_view key);
  double ReadDouble(std::string_view section, std::string_view key, double defaultValue);
  uint8_t ReadByte(std::string_view section, std::string_view key, uint8_t defaultValue);

  // Replaces the record (section, key). Data of the same size is overwritten in place; a
  // new record is appended; a record of another size is replaced by writing the whole new
  // file beside the old one and renaming it into place, so a crash leaves either the old
  // or the new file. Returns the bytes written, or -1 when the disk refused them (the
  // file is left as it was).
  int Write(std::string_view section, std::string_view key, const void* data, size_t size);
  template <size_t N> int Write(std::string_view section, std::string_view key, const std::array<uint8_t, N>& data) {
    return Write(section, key, data.data(), N);
  }
  int WriteDouble(std::string_view section, std::string_view key, double value);
  int WriteByte(std::string_view section, std::string_view key, uint8_t value);

  // A key index written beside a large file lets it be listed without reading every
  // header. Adopted only when it was written for this very file (its size, time and
  // identity, and the scrambling key) and is whole; otherwise false, changing nothing.
  // Listing then gives the names the index holds; before a record's data is used its
  // header is checked against the index, and a mismatch drops the index and its file.
  bool AdoptKeyIndex(const std::filesystem::path& indexFile);
  // Writes the index of every record; false when the file is damaged (a cut-short tail)
  // or the index could not be written.
  bool WriteKeyIndex(const std::filesystem::path& indexFile);

  // Removes the first matching record. The new content is written beside the file and
  // renamed into place, so a crash leaves either the old or the new file.
  void Delete(std::string_view section, std::string_view key);

private:
  struct Entry {
    uint64_t Offset;
    int32_t DataLength;
    std::string Section; // raw single-byte names as stored
    std::string Key;
    bool Truncated;        // data runs past the end of the file
    bool Repeated = false; // an earlier record has the same section and key
    bool Checked = true;   // false while only an adopted key index vouches for it
  };
  struct FileStamp {
    uint64_t Size = 0;
    int64_t MtimeNs = 0;
    uint64_t Inode = 0;
    bool operator==(const FileStamp&) const = default;
  };

  void Open();
  void Close();
  FileStamp Stamp() const;
  void Revalidate();
  void ResetIndex();
  bool ScanNext();
  size_t ReadThroughBuffer(uint64_t offset, uint8_t* destination, size_t length);
  void ScanAll();
  std::optional<size_t> Locate(std::string_view section, std::string_view key);
  bool ConfirmHeader(size_t index);
  void DropKeyIndex();
  std::string KeyIndexBytes() const;
  bool ParseKeyIndex(std::string_view bytes);
  void AddToMaps(size_t index);
  void RequireWritable() const;
  bool Rewrite(std::optional<size_t> skip, std::string_view appended);
  std::string HeaderBytes(const std::string& section, const std::string& key, int32_t length) const;

  std::filesystem::path FileName_;
  bool ReadOnly_;
  std::string Key_;
  int Fd_ = -1;

  // Index of the headers scanned so far; valid while the file's stamp is unchanged.
  FileStamp Stamp_;
  std::vector<Entry> Entries_;
  std::unordered_map<std::string, size_t> FirstByName_;    // upper(section) '\0' upper(key)
  std::unordered_map<std::string, size_t> FirstBySection_; // upper(section)
  uint64_t ScanOffset_ = 0;
  bool ScanComplete_ = false;
  std::optional<uint64_t> DamagedTail_; // start of a partial header or a cut-short record
  std::filesystem::path AdoptedIndex_;  // the key index the entries came from, if any

  // Read-ahead buffer for headers and small records. After a large record only the next
  // header is read.
  std::vector<uint8_t> Buffer_;
  uint64_t BufferOffset_ = 0;
  size_t BufferLength_ = 0;
};

} // namespace quorvi::files
