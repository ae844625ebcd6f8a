#pragma once
// A preview package as it arrived from the server, checked before it takes the place
// of the one on disk: a damaged one must never replace a good one.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvi::viewer {
class TWorkerPool;
}

namespace quorvi::customer {

// The message for the user when `file` is not a sound preview package, else nullopt.
// Sound: a keyed record file whose records fill it exactly, holding at least one
// preview, every preview inflating within the limits of the preview reader.
std::optional<std::string> PreviewPackageError(const std::filesystem::path& file);

// The same check fed with the package's bytes in order as they arrive, so that a
// download is checked while it runs: the previews inflate on other threads, with at
// most a bounded amount of them held at once. Finish gives PreviewPackageError's
// verdict on a file of exactly the bytes fed.
//
// Threading: Feed and Finish on one thread.
class TPreviewPackageCheck {
public:
  TPreviewPackageCheck();
  ~TPreviewPackageCheck();
  TPreviewPackageCheck(const TPreviewPackageCheck&) = delete;
  TPreviewPackageCheck& operator=(const TPreviewPackageCheck&) = delete;

  void Feed(std::span<const uint8_t> bytes);
  std::optional<std::string> Finish();

private:
  void HeaderComplete();
  void RecordComplete();
  void Submit(std::vector<uint8_t> packed, size_t record);

  std::string Key_;
  // The record being read: its header, then its data when it is a preview.
  std::vector<uint8_t> Header_;
  bool InData_ = false;
  bool KeepData_ = false;
  uint64_t DataLeft_ = 0;
  std::vector<uint8_t> Data_;
  size_t Records_ = 0;
  size_t Previews_ = 0;
  bool NotAPackage_ = false;
  // The first record found too large or not inflating (by its place in the file), and
  // what to say about it.
  size_t FirstBadRecord_ = SIZE_MAX;
  std::string FirstBadReason_;

  std::unique_ptr<viewer::TWorkerPool> Pool_;
  std::mutex Lock_;
  std::condition_variable Changed_;
  size_t BytesInFlight_ = 0;
  int Running_ = 0;
};

} // namespace quorvi::customer
