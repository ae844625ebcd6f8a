#pragma once
// The one way a file is replaced whole: the new content goes to a file beside the target,
// is flushed and synced, and is renamed over the target, then the folder is synced so the
// rename survives a power cut. At every moment the target's name points at the old or
// the new content; on any failure the file beside it is removed and the target keeps
// what it held.
//
// Threading: one object is used from one thread; different targets may be written at
// once.
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace quorvi::files {

enum class Durability {
  Synced, // the content is on the disk before the rename
  Cached, // not synced: a copy that can be fetched again, where syncing would hold a
          // download to the disk's write speed
};

// A replacement whose content the caller streams into TempPath() (a stream, a keyed
// record file, a download); Commit puts it in place. Without Commit the temporary file
// is removed when the object ends.
class AtomicFile {
public:
  // The temporary file is "<target><suffix>"; what a crash left there is removed.
  explicit AtomicFile(std::filesystem::path target, Durability durability = Durability::Synced,
                      std::string_view suffix = ".part");
  // A file already written in the target's folder (a download, say) becomes the
  // replacement as it is.
  AtomicFile(std::filesystem::path target, std::filesystem::path prepared, Durability durability = Durability::Synced);
  ~AtomicFile();
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  const std::filesystem::path& Target() const { return Target_; }
  const std::filesystem::path& TempPath() const { return Temp_; }

  // Every handle the caller wrote through must be closed. False when the sync or the
  // rename failed: the temporary file is gone, the target unchanged, Error() says why.
  bool Commit();
  // Removes the temporary file now; the target is left as it was.
  void Discard();

  bool Committed() const { return Committed_; }
  // After a failure: the system's reason, and the file with it ("<file>: No space left
  // on device").
  const std::error_code& Failure() const { return Failure_; }
  const std::string& Error() const { return Error_; }

private:
  bool Fail(const std::filesystem::path& file, int error);

  std::filesystem::path Target_, Temp_;
  Durability Durability_;
  bool Committed_ = false;
  bool Ended_ = false;
  std::error_code Failure_;
  std::string Error_;
};

// The bytes as the whole new content of the file, synced. False when they could not be
// written whole: the file is as it was, no temporary file is left, and error (when
// given) says which file and why.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes, std::string* error = nullptr);

// What was written must be on the disk before a new name points at it.
bool SyncFile(const std::filesystem::path& file);
// A rename in the file's folder survives a power cut.
void SyncFolder(const std::filesystem::path& file);

} // namespace quorvi::files
