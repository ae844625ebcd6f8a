/*
 * Ties a folder under the system's temporary path to the scope of one object, its name built from
 * two random numbers.
 */
#pragma once
// A fresh folder per test, removed afterwards.
#include <filesystem>
#include <random>
#include <string>

namespace quorvi::test {

class TempDir {
public:
  TempDir() {
    std::random_device rd;
    Path_ = std::filesystem::temp_directory_path() / ("quorvi-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(Path_);
  }
  ~TempDir() {
    // With an error code, a failed removal is ignored instead of thrown out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(Path_, ec);
  }
  // A copy's destructor would remove the folder still in use.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return Path_; }
  std::filesystem::path operator/(const std::string& name) const { return Path_ / name; }

private:
  std::filesystem::path Path_;
};

} // namespace quorvi::test
