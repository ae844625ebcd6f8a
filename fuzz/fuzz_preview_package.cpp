// Feeds arbitrary bytes as a preview package: the key list, then every preview inflated,
// decoded at the grid's minimum size and made into a 128-pixel thumbnail.
#include "FuzzInput.h"
#include "core/files/DataFile.h"
#include "core/files/Zlib.h"
#include "core/viewer/PreviewFile.h"
#include "core/viewer/ScaledJpegReader.h"
#include "core/viewer/Thumbnail.h"

#include <string>

using namespace quorvi;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = WriteFuzzInput("preview", ".qrv", data, size);
  try {
    viewer::TPreviewFile preview(path);
    for (int i = 0; i < preview.KeyCount(); ++i) {
      try {
        viewer::TRgbImage image = preview.ReadPreviewImage(preview.KeyAt(i));
        viewer::MakeThumbnail(image, 128, 128);
      } catch (const files::ZlibError&) {
      } catch (const viewer::JpegError&) {
      }
    }
  } catch (const files::InvalidFileFormat&) {
  }
  return 0;
}
