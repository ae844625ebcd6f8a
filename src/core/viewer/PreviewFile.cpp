#include "core/viewer/PreviewFile.h"

#include "core/files/Zlib.h"
#include "core/viewer/ScaledJpegReader.h"

namespace quorvi::viewer {

TPreviewFile::TPreviewFile(std::filesystem::path path)
    : Path_(std::move(path)), File_(Path_), Keys_(File_.ListKeys(kPreviewSection)) {}

std::vector<uint8_t> TPreviewFile::ReadPreviewJpeg(std::string_view key) {
  std::optional<std::vector<uint8_t>> packed;
  {
    const std::lock_guard lock(ReadLock_);
    packed = File_.ReadStream(kPreviewSection, key);
  }
  if (!packed)
    throw PreviewNotFound("No preview " + std::string(key) + " in " + Path_.string());
  return files::Inflate(*packed);
}

TRgbImage TPreviewFile::ReadPreviewImage(std::string_view key, int minSize) {
  return ScaledJpegReader{minSize, minSize}.Decode(ReadPreviewJpeg(key));
}

TRgbImage TPreviewFile::ReadThumbnailSource(std::string_view key, int boxWidth, int boxHeight) {
  return ScaledJpegReader{.MinWidth = boxWidth, .MinHeight = boxHeight, .MinIsBox = true}.Decode(ReadPreviewJpeg(key));
}

} // namespace quorvi::viewer
