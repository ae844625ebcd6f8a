#include "core/app/PrivateFiles.h"

#include "core/app/AppContext.h"

#include <sys/stat.h>

namespace quorvi::app {
namespace fs = std::filesystem;

namespace {

constexpr fs::perms kNotOwner = fs::perms::group_all | fs::perms::others_all;

} // namespace

void KeepNewFilesPrivate() {
  ::umask(S_IRWXG | S_IRWXO);
}

bool MakePrivateFolder(const fs::path& folder, std::error_code& error) {
  // Explicit as well as through the umask: the library is also used without it.
  if (fs::create_directories(folder, error))
    fs::permissions(folder, fs::perms::owner_all, error);
  return !error;
}

void TightenDataFolder(const fs::path& dataFolder) {
  std::error_code ec;
  // Not followed when it is a link: what it points to is not ours to change.
  if (fs::is_regular_file(fs::symlink_status(dataFolder / kMainDataFileName, ec)))
    fs::permissions(dataFolder / kMainDataFileName, kNotOwner, fs::perm_options::remove, ec);
  for (const char* name : kSubfolders)
    if (fs::is_directory(fs::symlink_status(dataFolder / name, ec)))
      fs::permissions(dataFolder / name, kNotOwner, fs::perm_options::remove, ec);
}

} // namespace quorvi::app
