/*
 * Publishes a Debian package as a program update inside a studio tree. ReleaseCommand reads the
 * options and leaves the work to ReleasePackage, which gets name and version by running dpkg-deb
 * as a child process. The names, the version and the existing descriptor are checked before
 * anything is written. Then package, signature and descriptor are put in place in that order.
 * Refusals are reported as ToolError.
 */
#include "studio/Release.h"

#include "core/app/StudioSettings.h"
#include "core/files/DataFile.h"
#include "core/files/Settings.h"
#include "core/net/SafeName.h"
#include "core/net/UpdateSignature.h"
#include "studio/Checks.h"
#include "studio/Descriptor.h"
#include "studio/Options.h"
#include "studio/SignCommand.h"
#include "studio/Staging.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <optional>
#include <system_error>
#include <vector>

// Passed to posix_spawnp so the child runs with this process's environment; POSIX leaves the
// declaration to the program.
extern char** environ;

namespace quorvi::studio {
namespace fs = std::filesystem;

namespace {

// Tested before a block is appended, so the kept text can end up to one block longer: 65535 + 4096
// = 69631 bytes at most.
constexpr size_t kMaxControlOutput = 64 * 1024;

// The standard output of `argv` (no shell), or nullopt when it cannot run or fails.
std::optional<std::string> OutputOf(const std::vector<std::string>& argv) {
  // Close-on-exec keeps both pipe ends out of the child. The copy that adddup2 places on its
  // standard output lacks the flag and stays open.
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0)
    throw std::system_error(errno, std::generic_category(), "cannot run " + argv.front());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The pointers refer to the strings in argv, which outlive the spawn call. The list must end
  // with a null pointer.
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  // Searches PATH, and returns the error number instead of setting errno.
  const int spawned = posix_spawnp(&pid, args.front(), &actions, nullptr, args.data(), environ);
  // The parent's write end is closed next, before reading starts: while it stayed open, read would
  // never report the end and the loop would hang.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeFds[1]);
  std::string output;
  if (spawned == 0) {
    std::array<char, 4096> buffer{};
    ssize_t n = 0;
    // Runs until end of file and retries after a signal. Output beyond the cap is still read but
    // dropped, so the child cannot block on a full pipe.
    while ((n = ::read(pipeFds[0], buffer.data(), buffer.size())) > 0 || (n < 0 && errno == EINTR))
      if (n > 0 && output.size() < kMaxControlOutput)
        output.append(buffer.data(), static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  if (spawned != 0)
    throw ToolError("cannot run " + argv.front() + " (is dpkg installed?)");
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A non-zero exit and death by a signal both come back as nullopt; the caller cannot tell them
  // apart.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return output;
}

std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
    text.pop_back();
  return text;
}

// Records 1 to 5 of the descriptor hold these numbers; record 0 holds the program version. Without
// a descriptor all five are zero. Damage is an error here, because the numbers are to be carried
// over into the new descriptor.
std::array<int, 5> PublishedListNumbers(const fs::path& descriptor) {
  std::array<int, 5> numbers{};
  std::error_code ec;
  if (!fs::exists(descriptor, ec))
    return numbers;
  try {
    for (int i = 0; i < 5; ++i)
      numbers[i] = files::ReadDescriptorRecord(descriptor, i + 1).Number;
  } catch (const files::InvalidFileFormat&) {
    throw ToolError(descriptor.string() + " is damaged; write it anew with the descriptor command first");
  }
  return numbers;
}

// Empty text means there is nothing to compare with, and ReleasePackage then skips its newer-than
// test.
std::string PublishedProgramVersion(const fs::path& descriptor) {
  std::error_code ec;
  if (!fs::exists(descriptor, ec))
    return {};
  try {
    return files::ReadDescriptorRecord(descriptor, 0).VersionText;
  } catch (const files::InvalidFileFormat&) {
    return {};
  }
}

} // namespace

PackageIdentity ReadPackageIdentity(const fs::path& package) {
  std::error_code ec;
  if (!fs::is_regular_file(package, ec))
    throw ToolError("cannot read the package " + package.string());
  PackageIdentity identity;
  // Each pair ties a control field to the member it fills, at the cost of one dpkg-deb run per
  // field.
  for (auto [field, value] : {std::pair{"Package", &identity.Name}, std::pair{"Version", &identity.Version}}) {
    const auto text = OutputOf({"dpkg-deb", "--field", package.string(), field});
    if (!text || Trimmed(*text).empty())
      throw ToolError(package.string() + " is not a Debian package with a " + field + " field");
    *value = Trimmed(*text);
  }
  return identity;
}

std::string ProgramVersionOf(const std::string& debianVersion) {
  std::string version = debianVersion;
  if (const size_t colon = version.find(':'); colon != std::string::npos)
    version.erase(0, colon + 1);
  if (const size_t end = version.find_first_of("+~-"); end != std::string::npos)
    version.erase(end);
  return version;
}

std::string ReleasePackage(const fs::path& package, const fs::path& privateKey, const fs::path& studioTree,
                           const std::string& publishedName) {
  // The name is joined to the quorvi folder below, so it must not carry a path of its own.
  if (!net::IsPlainFileName(publishedName) || !publishedName.ends_with(".deb"))
    throw ToolError("--as '" + publishedName + "' must be a plain file name ending in .deb");
  const fs::path quorviFolder = studioTree / "quorvi";
  std::error_code ec;
  if (!fs::is_directory(quorviFolder, ec))
    throw ToolError(studioTree.string() + " is not a studio tree: it has no quorvi/ folder");
  const PackageIdentity identity = ReadPackageIdentity(package);
  if (identity.Name == "quorvi-studio")
    throw ToolError("quorvi-studio is the studio's own tool, not an update for customers");
  const std::string version = ProgramVersionOf(identity.Version);
  // The error is replaced so that the message quotes the full Debian version the user knows.
  try {
    CheckVersionText(version);
  } catch (const ToolError&) {
    throw ToolError("the package's version " + identity.Version +
                    " does not start with four numbers joined by dots (at most 8 characters)");
  }
  const fs::path descriptor = quorviFolder / "quorvi.upd";
  // An equal version is refused like an older one.
  const std::string published = PublishedProgramVersion(descriptor);
  // Clients compare the texts, so "0.9.0.10" would not be newer than "0.9.0.9".
  if (!published.empty() && !(version > published))
    throw ToolError("version " + version + " is not newer than the published " + published +
                    " as clients compare them (as text)");
  // Read before the first write, so a damaged descriptor stops the release with the tree
  // unchanged.
  const std::array<int, 5> lists = PublishedListNumbers(descriptor);

  // The descriptor comes last: clients are offered only a release that is complete.
  const fs::path target = quorviFolder / publishedName;
  StagedFile staged(target);
  fs::copy_file(package, staged.Temp(), fs::copy_options::overwrite_existing);
  // Set while the copy is still staged: everyone may read it, whatever mode the source package
  // had.
  fs::permissions(staged.Temp(), fs::perms(0644));
  staged.Commit();
  SignSetup(privateKey, target);
  PublishDescriptor(version, lists, quorviFolder);
  return version;
}

void ReleaseCommand(const Args& args, std::ostream& out) {
  const Options o(args, {"key", "studio", "as"});
  if (o.Positional().size() != 1)
    throw ToolError("release takes one PACKAGE.deb and --key PRIVATE.pem");
  const fs::path tree = o.Get("studio", ".");
  const std::string name = o.Get("as", app::StudioSettings{}.SetupFileName);
  const std::string version = ReleasePackage(o.Positional().front(), o.Required("key"), tree, name);
  out << "wrote " << (tree / "quorvi" / name).string() << ", its signature and "
      << (tree / "quorvi" / "quorvi.upd").string() << " offering version " << version << "\n";
}

} // namespace quorvi::studio
