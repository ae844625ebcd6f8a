/*
 * Replaces a file's content by filling a temporary file and renaming it over the target. An
 * AtomicFile ends once, in Commit or Discard, and Ended_ makes later calls and the destructor
 * leave the disk alone. WriteFileAtomically runs the whole sequence for bytes in memory, and errno
 * carries the reason for a failure from the system call to the message.
 */
#include "core/files/AtomicWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace quorvi::files {
namespace fs = std::filesystem;

namespace {

// Closes on every path out; a close that fails reports, since it can be the first
// sign of a full disk.
class WriteHandle {
public:
  explicit WriteHandle(const fs::path& file)
      : Fd_(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)) {}
  ~WriteHandle() {
    if (Fd_ >= 0)
      ::close(Fd_);
  }
  WriteHandle(const WriteHandle&) = delete;
  WriteHandle& operator=(const WriteHandle&) = delete;

  bool IsOpen() const { return Fd_ >= 0; }
  bool WriteAll(std::string_view bytes) const {
    while (!bytes.empty()) {
      const ssize_t written = ::write(Fd_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR)
        continue;
      // A write of nothing sets no errno, so one is supplied for the caller to report.
      if (written == 0)
        errno = EIO;
      if (written <= 0)
        return false;
      bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
  }
  // Fd_ is cleared first, so the destructor cannot close the same number again.
  bool Close() {
    const int fd = Fd_;
    Fd_ = -1;
    return ::close(fd) == 0;
  }

private:
  int Fd_;
};

} // namespace

AtomicFile::AtomicFile(fs::path target, Durability durability, std::string_view suffix)
    : Target_(std::move(target)), Temp_(fs::path(Target_).concat(suffix)), Durability_(durability) {
  std::error_code ignored;
  fs::remove(Temp_, ignored);
}

AtomicFile::AtomicFile(fs::path target, fs::path prepared, Durability durability)
    : Target_(std::move(target)), Temp_(std::move(prepared)), Durability_(durability) {}

AtomicFile::~AtomicFile() {
  Discard();
}

void AtomicFile::Discard() {
  if (Ended_)
    return;
  Ended_ = true;
  // Rewrite in DataFile.cpp reads errno after a failed Commit, and the removal could change it.
  const int error = errno;
  std::error_code ignored;
  fs::remove(Temp_, ignored);
  errno = error;
}

bool AtomicFile::Fail(const fs::path& file, int error) {
  Failure_ = std::error_code(error, std::generic_category());
  Error_ = file.string() + ": " + Failure_.message();
  Discard();
  return false;
}

bool AtomicFile::Commit() {
  // A second call repeats the first outcome; after Discard it is false.
  if (Ended_)
    return Committed_;
  if (Durability_ == Durability::Synced && !SyncFile(Temp_))
    return Fail(Temp_, errno);
  if (::rename(Temp_.c_str(), Target_.c_str()) != 0)
    return Fail(Target_, errno);
  Ended_ = true;
  Committed_ = true;
  // The rename has happened by now, so a folder that cannot be synced does not turn the result
  // into a failure.
  if (Durability_ == Durability::Synced)
    SyncFolder(Target_);
  return true;
}

bool WriteFileAtomically(const fs::path& file, std::string_view bytes, std::string* error) {
  AtomicFile replacement(file);
  WriteHandle out(replacement.TempPath());
  const bool written = out.IsOpen() && out.WriteAll(bytes);
  int failure = written ? 0 : errno;
  // The first failure is the one kept: a close error counts only when the writing went well. The
  // handle must be closed before Commit.
  if (out.IsOpen() && !out.Close() && failure == 0)
    failure = errno;
  if (failure != 0) {
    if (error)
      *error = replacement.TempPath().string() + ": " + std::generic_category().message(failure);
    return false;
  }
  if (replacement.Commit())
    return true;
  if (error)
    *error = replacement.Error();
  return false;
}

bool SyncFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool synced = ::fsync(fd) == 0;
  // close may change errno, and Commit reports the one from fsync.
  const int error = errno;
  ::close(fd);
  errno = error;
  return synced;
}

void SyncFolder(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return;
  ::fsync(fd);
  ::close(fd);
}

} // namespace quorvi::files
