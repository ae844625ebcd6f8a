#pragma once
// Publishing a program update: a built Debian package, its signature and the update
// descriptor that offers its version, all in the studio tree the servers serve.
#include "studio/Commands.h"

#include <filesystem>
#include <string>

namespace quorvi::studio {

struct PackageIdentity {
  std::string Name;
  std::string Version; // as Debian writes it, e.g. "1:0.9.0.2+studiolumen-1"
};

// Name and version from the package's control file (dpkg-deb); ToolError when FILE is
// not a Debian package.
PackageIdentity ReadPackageIdentity(const std::filesystem::path& package);

// The version clients compare with their own: the upstream part of a Debian version,
// without epoch, studio suffix ("+...") or revision ("-...").
std::string ProgramVersionOf(const std::string& debianVersion);

// Copies the package to TREE/quorvi/NAME, signs it (NAME.sig) and writes TREE/quorvi/quorvi.upd
// offering its version, the published price-list numbers kept. Returns the version offered.
std::string ReleasePackage(const std::filesystem::path& package, const std::filesystem::path& privateKey,
                           const std::filesystem::path& studioTree, const std::string& publishedName);

// release PACKAGE --key PRIVATE.pem [--studio DIR] [--as NAME]
void ReleaseCommand(const Args& args, std::ostream& out);

} // namespace quorvi::studio
