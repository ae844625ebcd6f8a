#pragma once
// The preview package of a service: one zlib-compressed JPEG per proof in section
// "PROVINI", keyed by the preview key (its last five characters are the photo number).
//
// Threading: the key list is fixed at creation and may be read from any thread. The
// Read* functions may run on several threads at once: finding a preview in the file is
// serialised by an internal lock; reading its bytes, inflating and decoding run in
// parallel.
#include "core/files/DataFile.h"
#include "core/viewer/RgbImage.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi::viewer {

inline constexpr std::string_view kPreviewSection = "PROVINI";
inline constexpr int kPreviewMinSize = 256;

class PreviewNotFound : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class TPreviewFile {
public:
  // Opens the package read-write (a missing file is created empty, as every keyed record
  // file) and lists its preview keys in file order, from the key index beside it when
  // that is current, writing one when it is not. Raises InvalidFileFormat on a file that
  // is not a keyed record file.
  explicit TPreviewFile(std::filesystem::path path);

  const std::filesystem::path& Path() const { return Path_; }
  int KeyCount() const { return static_cast<int>(Keys_.size()); }
  // Throws std::out_of_range outside 0 .. KeyCount() - 1.
  const std::string& KeyAt(int index) const { return Keys_.at(static_cast<size_t>(index)); }

  // The inflated JPEG of one preview. A missing key raises PreviewNotFound, a damaged
  // stream ZlibError.
  std::vector<uint8_t> ReadPreviewJpeg(std::string_view key);
  // The preview decoded at the smallest DCT scale that keeps minSize x minSize; raises
  // as ReadPreviewJpeg, and JpegError for data that does not decode.
  TRgbImage ReadPreviewImage(std::string_view key, int minSize = kPreviewMinSize);
  // The preview decoded for a thumbnail of boxWidth x boxHeight: at the smallest DCT
  // scale that still covers the preview's size fitted in the box. Raises as
  // ReadPreviewImage.
  TRgbImage ReadThumbnailSource(std::string_view key, int boxWidth, int boxHeight);

private:
  struct ReadHandle;

  std::filesystem::path Path_;
  std::mutex ReadLock_; // guards File_ and Data_
  files::TDataFile File_;
  // The previews' bytes are read outside the lock through this descriptor; when the
  // package was renamed over, a new one takes its place and readers keep the old one.
  std::shared_ptr<const ReadHandle> Data_;
  std::vector<std::string> Keys_;
};

} // namespace quorvi::viewer
