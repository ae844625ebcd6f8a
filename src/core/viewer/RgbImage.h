#pragma once
// An 8-bit RGB picture in one heap block. Rows hold Width * 3 bytes and start on 4-byte
// boundaries, so the ui layer can wrap the block in a QImage (Format_RGB888) without a
// copy: either share the image and free it in the QImage's cleanup, or Release() the
// block and pass FreePixels as the cleanup function.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace quorvi::viewer {

class TRgbImage {
public:
  TRgbImage() = default;
  // Pixels are left uninitialised. Throws std::bad_alloc when the block cannot be had.
  TRgbImage(int width, int height);

  int Width() const { return Width_; }
  int Height() const { return Height_; }
  size_t Stride() const { return Stride_; }
  bool Empty() const { return Width_ <= 0 || Height_ <= 0; }
  size_t ByteCount() const { return Stride_ * static_cast<size_t>(Height_); }

  uint8_t* Data() { return Pixels_.get(); }
  const uint8_t* Data() const { return Pixels_.get(); }
  uint8_t* Row(int y) { return Pixels_.get() + Stride_ * static_cast<size_t>(y); }
  const uint8_t* Row(int y) const { return Pixels_.get() + Stride_ * static_cast<size_t>(y); }

  // Gives the pixel block to a new owner, who frees it with FreePixels; the image becomes
  // empty.
  uint8_t* Release();
  static void FreePixels(void* pixels) { std::free(pixels); }

private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> Pixels_;
  int Width_ = 0;
  int Height_ = 0;
  size_t Stride_ = 0;
};

} // namespace quorvi::viewer
