#pragma once
// The proof package of a service as a list of proof descriptors ("DATA") with a current
// proof, and the full images stored beside them ("IMAGE"). Every operation that touches
// the file opens the package and closes it again.
//
// Threading: one object is used by one thread. Its writes take the package write lock
// (core/viewer/ProofClaims.h), so objects on other threads may write the same package.
#include "core/viewer/InfoProvino.h"
#include "core/viewer/RgbImage.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quorvi::viewer {

inline constexpr std::string_view kDescriptorSection = "DATA";

class TProviniManager {
public:
  // Remembers the path and reads every descriptor in file order; the current index stays.
  // A descriptor longer than 212 bytes raises InvalidFileFormat.
  void LoadFromFile(const std::filesystem::path& path);
  const std::filesystem::path& Path() const { return Path_; }

  // By Nome, comparing bytes; equal names keep their file order.
  void Sort();
  // The first descriptor whose Numero equals number exactly, or -1.
  int IndexOfNumero(std::string_view number) const;

  int Count() const { return static_cast<int>(Items_.size()); }
  TInfoProvino* Item(int index);
  TInfoProvino* Current() { return Item(CurrentIndex_); }
  int CurrentIndex() const { return CurrentIndex_; }
  // Accepted only for 0 <= index < Count().
  void SetCurrentIndex(int index);
  // Empties the list; the current index is left as it is.
  void Clear() { Items_.clear(); }

  // Writes the current descriptor back under "DATA"/Numero; false without a current
  // descriptor or when the disk refuses the write.
  bool SaveCurrent();

  // The inflated JPEG of "IMAGE"/number, or nullopt when it is not stored.
  std::optional<std::vector<uint8_t>> ReadImage(std::string_view number) const;
  // Decodes "IMAGE"/number into picture; false (picture unchanged) when not stored.
  bool LoadImage(std::string_view number, TRgbImage& picture) const;
  // LoadImage of the current proof; false without one. An image that raises (ZlibError,
  // JpegError) has its ImageOn cleared before the error goes on, so it is fetched again.
  bool ShowCurrent(TRgbImage& picture);
  // Whether the current proof's image is stored whole: ImageOn over an "IMAGE" record
  // that inflates. One that is missing, cut short by a crash or damaged counts as not
  // fetched: ImageOn is cleared and saved. Never throws (a damaged package reads as not
  // stored).
  bool CurrentImageStored();

  // Stores an already zlib-compressed JPEG as "IMAGE"/Numero of the current proof, then
  // sets ImageOn and saves the descriptor. False without a current proof or when the
  // disk refuses the image (ImageOn then stays as it was).
  bool StoreImage(std::span<const uint8_t> zlibStream);

private:
  // Clears and saves ImageOn of the current proof; never throws.
  void ForgetCurrentImage() noexcept;

  int CurrentIndex_ = -1;
  std::vector<TInfoProvino> Items_;
  std::filesystem::path Path_;
};

} // namespace quorvi::viewer
