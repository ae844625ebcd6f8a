#pragma once
// A small Debian package built with dpkg-deb, standing in for a release of the program.
#include <QProcess>
#include <QString>

#include <filesystem>
#include <fstream>
#include <string>

namespace quorvi::test {

inline std::filesystem::path MakeDebianPackage(const std::filesystem::path& folder, const std::string& name,
                                               const std::string& version) {
  const std::filesystem::path root = folder / (name + "-root");
  std::filesystem::create_directories(root / "DEBIAN");
  std::filesystem::create_directories(root / "usr/share/doc" / name);
  std::ofstream(root / "DEBIAN/control")
      << "Package: " << name << "\nVersion: " << version
      << "\nArchitecture: all\nMaintainer: Quorvi <info@quorvi.example>\n"
         "Description: a release for the tests\n the program's files would be here\n";
  std::ofstream(root / "usr/share/doc" / name / "README") << "release " << version << "\n";
  const std::filesystem::path package = folder / (name + "_" + version + "_all.deb");
  QProcess::execute(QStringLiteral("dpkg-deb"),
                    {QStringLiteral("--root-owner-group"), QStringLiteral("--build"),
                     QString::fromStdString(root.string()), QString::fromStdString(package.string())});
  return package;
}

// The version one step after `version` (a.b.c.d): the last number plus one.
inline std::string NextVersion(const std::string& version) {
  const size_t dot = version.rfind('.');
  return version.substr(0, dot + 1) + std::to_string(std::stoi(version.substr(dot + 1)) + 1);
}

} // namespace quorvi::test
