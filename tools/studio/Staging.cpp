/*
 * Picks a free temporary name beside a target, lets the caller fill it, and renames it into place
 * on Commit. Committed_ tells the destructors whether the temporary item is still theirs to
 * delete. Callers must have closed or flushed their own stream before Commit, which syncs only
 * what has reached the file.
 */
#include "studio/Staging.h"

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <system_error>

namespace quorvi::studio {
namespace fs = std::filesystem;

namespace {

// "dir/" and "dir" name the same target; the temporary name must sit beside it.
fs::path Normal(const fs::path& p) {
  // Otherwise "out/demo/" would give "out/demo/.tmp123", a name inside the folder.
  fs::path n = p.lexically_normal();
  return n.has_filename() ? n : n.parent_path();
}

void SyncFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    throw std::system_error(errno, std::generic_category(), "cannot open " + file.string());
  // Syncing before the rename keeps a crash from leaving the final name on incomplete data.
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc != 0)
    throw std::system_error(err, std::generic_category(), "cannot write " + file.string());
}

} // namespace

fs::path TempNameBeside(const fs::path& target) {
  std::random_device rd;
  for (;;) {
    fs::path candidate = target;
    candidate += ".tmp" + std::to_string(rd() % 1000000);
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link also counts as taken.
    if (!fs::exists(fs::symlink_status(candidate, ec)))
      return candidate;
  }
}

// Target_ is declared before Temp_, so it is ready when Temp_ is derived from it.
StagedFile::StagedFile(fs::path target) : Target_(Normal(target)), Temp_(TempNameBeside(Target_)) {}

StagedFile::~StagedFile() {
  if (!Committed_) {
    std::error_code ec;
    fs::remove(Temp_, ec);
  }
}

void StagedFile::Commit() {
  SyncFile(Temp_);
  fs::rename(Temp_, Target_);
  Committed_ = true;
}

StagedFolder::StagedFolder(fs::path target) : Target_(Normal(target)), Temp_(TempNameBeside(Target_)) {
  fs::create_directories(Temp_);
}

StagedFolder::~StagedFolder() {
  if (!Committed_) {
    std::error_code ec;
    fs::remove_all(Temp_, ec);
  }
}

void StagedFolder::Commit() {
  std::error_code ec;
  if (fs::exists(fs::symlink_status(Target_, ec))) {
    // A folder cannot be renamed over a non-empty one: move the old one aside first and
    // put it back if the swap fails.
    const fs::path old = TempNameBeside(Target_);
    fs::rename(Target_, old);
    fs::rename(Temp_, Target_, ec);
    if (ec) {
      fs::rename(old, Target_);
      throw fs::filesystem_error("cannot move the new folder into place", Temp_, Target_, ec);
    }
    // The new folder is in place from here on; failing to delete the old one is ignored.
    Committed_ = true;
    fs::remove_all(old, ec);
    return;
  }
  fs::rename(Temp_, Target_);
  Committed_ = true;
}

} // namespace quorvi::studio
