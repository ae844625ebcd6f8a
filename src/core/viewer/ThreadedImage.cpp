/*
 * Loads one grid item in three stages: BeginLoad claims the item and clears leftovers, RunLoadStep
 * produces a picture, and EndSynchronousLoad notes a failure and publishes the result through
 * LoadDone. Load runs them in a row on the calling thread; a manager can run the middle one
 * elsewhere. The picture passes between threads only through Decoded_ and DecodedPlacement_, under
 * ImageLock_.
 */
#include "core/viewer/ThreadedImage.h"

#include "core/files/Utf8Text.h"
#include "core/files/Zlib.h"
#include "core/viewer/ScaledJpegReader.h"

#include <exception>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace quorvi::viewer {

namespace {

constexpr size_t kCaptionLength = 5;

std::vector<uint8_t> ReadFileBounded(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in)
    throw std::runtime_error("Cannot open " + path);
  // The stream was opened at its end, so the position is the file's size.
  const auto size = static_cast<size_t>(in.tellg());
  if (size > files::kMaxInflatedSize)
    throw std::runtime_error(path + " is too large");
  std::vector<uint8_t> data(size);
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(size)))
    throw std::runtime_error("Cannot read " + path);
  return data;
}

} // namespace

TThreadedImage::TThreadedImage(std::string url)
    : URL_(std::move(url)), Caption_(files::LastCharacters(URL_, kCaptionLength)) {}

bool TThreadedImage::Load(bool reload) {
  if (!BeginLoad(reload))
    return false;
  // The exception is held until EndSynchronousLoad has cleared Running_; if it escaped earlier,
  // BeginLoad would refuse this item from then on.
  std::exception_ptr error;
  try {
    RunLoadStep();
  } catch (...) {
    error = std::current_exception();
  }
  EndSynchronousLoad(error);
  if (error)
    std::rethrow_exception(error);
  return true;
}

bool TThreadedImage::BeginLoad(bool reload) {
  if (URL_.empty() || Running_ || (!reload && (State() != TLoadState::NotLoaded || Failed_)))
    return false;
  Failed_ = false;
  SetState(TLoadState::Loading);
  Running_ = true;
  DiscardDecoded();
  return true;
}

void TThreadedImage::EndSynchronousLoad(const std::exception_ptr& error) {
  if (error) {
    // A step may call SetDecoded and then throw; with the picture dropped, LoadDone finds nothing
    // and leaves the item in NotLoaded.
    DiscardDecoded();
    Failed_ = true;
  }
  LoadDone();
}

void TThreadedImage::RunLoadStep() {
  if (OnLoadURL) {
    OnLoadURL(*this);
    return;
  }
  // Both minimums of a default reader are 0, so the decode is full size, and the picture lies at
  // the cell's top left corner.
  TRgbImage image = ScaledJpegReader{}.Decode(ReadFileBounded(URL_));
  const TRect placement{0, 0, image.Width(), image.Height()};
  SetDecoded(std::move(image), placement);
}

void TThreadedImage::SetDecoded(TRgbImage image, TRect placement) {
  const std::lock_guard lock(ImageLock_);
  Decoded_ = std::move(image);
  DecodedPlacement_ = placement;
}

void TThreadedImage::DiscardDecoded() {
  const std::lock_guard lock(ImageLock_);
  Decoded_ = TRgbImage();
}

void TThreadedImage::LoadDone() {
  Running_ = false;
  // Set before looking for a picture, so a step that delivered none ends in NotLoaded.
  SetState(TLoadState::NotLoaded);
  TRgbImage decoded;
  TRect placement;
  {
    const std::lock_guard lock(ImageLock_);
    // Only the move happens under the lock; the bitmap is built outside it.
    decoded = std::move(Decoded_);
    placement = DecodedPlacement_;
  }
  if (!decoded.Empty()) {
    SetState(TLoadState::Converting);
    Bitmap_ = std::make_shared<const TRgbImage>(std::move(decoded));
    Placement_ = placement;
    SetState(TLoadState::Loaded);
  }
}

void TThreadedImage::FreeImage() {
  SetState(TLoadState::NotLoaded);
  Bitmap_.reset();
}

void TThreadedImage::SetCell(int32_t left, int32_t top, int32_t width, int32_t height) {
  CellLeft_ = left;
  CellTop_ = top;
  CellWidth_ = width;
  CellHeight_ = height;
}

} // namespace quorvi::viewer
