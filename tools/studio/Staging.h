#pragma once
// Writes that land whole or not at all: a file or folder is built under a temporary
// name beside its target and renamed into place by Commit(). Dropping the object
// without Commit() removes what was built, so a refused input or a full disk leaves
// the previous content as it was.
#include <filesystem>

namespace quorvi::studio {

class StagedFile {
public:
  explicit StagedFile(std::filesystem::path target);
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  const std::filesystem::path& Temp() const { return Temp_; }
  const std::filesystem::path& Target() const { return Target_; }
  // Flushes the temporary file to disk and renames it over the target.
  void Commit();

private:
  std::filesystem::path Target_, Temp_;
  bool Committed_ = false;
};

class StagedFolder {
public:
  explicit StagedFolder(std::filesystem::path target);
  ~StagedFolder();
  StagedFolder(const StagedFolder&) = delete;
  StagedFolder& operator=(const StagedFolder&) = delete;

  const std::filesystem::path& Temp() const { return Temp_; }
  // Swaps the built folder in; an earlier folder of that name is removed afterwards.
  void Commit();

private:
  std::filesystem::path Target_, Temp_;
  bool Committed_ = false;
};

// A name beside `target` that does not exist yet, for staging.
std::filesystem::path TempNameBeside(const std::filesystem::path& target);

} // namespace quorvi::studio
