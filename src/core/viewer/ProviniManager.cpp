#include "core/viewer/ProviniManager.h"

#include "core/files/DataFile.h"
#include "core/files/Zlib.h"
#include "core/viewer/ProofClaims.h"
#include "core/viewer/ProofImage.h"
#include "core/viewer/ScaledJpegReader.h"

#include <algorithm>
#include <array>

namespace quorvi::viewer {

void TProviniManager::LoadFromFile(const std::filesystem::path& path) {
  Path_ = path;
  Items_.clear();
  files::TDataFile file(Path_);
  // Every record of the file bounds the descriptors; the room never used costs nothing.
  Items_.reserve(static_cast<size_t>(file.Count()));
  file.ReadSection(kDescriptorSection, files::ProofDescriptor::Size,
                   [this](std::string_view, std::span<const uint8_t> data) {
                     // A descriptor cut short by a crash reads as zeros past its end.
                     std::array<uint8_t, files::ProofDescriptor::Size> raw{};
                     std::copy(data.begin(), data.end(), raw.begin());
                     Items_.emplace_back(files::ProofDescriptor::FromBytes(raw));
                   });
}

void TProviniManager::Sort() {
  const auto byName = [](const TInfoProvino& a, const TInfoProvino& b) { return a.Nome() < b.Nome(); };
  // Packages usually list their proofs in order already; moving every descriptor through
  // a merge sort costs more than the check.
  if (!std::is_sorted(Items_.begin(), Items_.end(), byName))
    std::stable_sort(Items_.begin(), Items_.end(), byName);
}

int TProviniManager::IndexOfNumero(std::string_view number) const {
  const auto it =
      std::find_if(Items_.begin(), Items_.end(), [number](const TInfoProvino& p) { return p.Numero() == number; });
  return it == Items_.end() ? -1 : static_cast<int>(it - Items_.begin());
}

TInfoProvino* TProviniManager::Item(int index) {
  if (index < 0 || index >= Count())
    return nullptr;
  return &Items_[static_cast<size_t>(index)];
}

void TProviniManager::SetCurrentIndex(int index) {
  if (index >= 0 && index < Count())
    CurrentIndex_ = index;
}

bool TProviniManager::SaveCurrent() {
  const TInfoProvino* current = Current();
  if (!current)
    return false;
  const std::lock_guard lock(PackageWriteLock());
  files::TDataFile file(Path_);
  return file.Write(kDescriptorSection, current->Numero(), current->Descriptor().ToBytes()) >= 0;
}

std::optional<std::vector<uint8_t>> TProviniManager::ReadImage(std::string_view number) const {
  return ReadProofJpeg(Path_, number);
}

bool TProviniManager::LoadImage(std::string_view number, TRgbImage& picture) const {
  const auto jpeg = ReadImage(number);
  if (!jpeg)
    return false;
  picture = ScaledJpegReader{}.Decode(*jpeg);
  return true;
}

bool TProviniManager::ShowCurrent(TRgbImage& picture) {
  TInfoProvino* current = Current();
  if (!current)
    return false;
  try {
    return LoadImage(current->Numero(), picture);
  } catch (const files::ZlibError&) {
    ForgetCurrentImage();
    throw;
  } catch (const JpegError&) {
    ForgetCurrentImage();
    throw;
  }
}

bool TProviniManager::CurrentImageStored() {
  TInfoProvino* current = Current();
  if (!current || !current->ImageOn())
    return false;
  try {
    if (ReadImage(current->Numero()))
      return true;
  } catch (const std::exception&) {
  }
  ForgetCurrentImage();
  return false;
}

void TProviniManager::ForgetCurrentImage() noexcept {
  TInfoProvino* current = Current();
  if (!current || !current->ImageOn())
    return;
  current->SetImageOn(false);
  try {
    SaveCurrent();
  } catch (const std::exception&) {
    // The package cannot be written; the image is fetched again all the same.
  }
}

bool TProviniManager::StoreImage(std::span<const uint8_t> zlibStream) {
  TInfoProvino* current = Current();
  if (!current)
    return false;
  // The image and the flag that vouches for it, with no other write between them.
  const std::lock_guard lock(PackageWriteLock());
  {
    files::TDataFile file(Path_);
    if (file.Write(kImageSection, current->Numero(), zlibStream.data(), zlibStream.size()) < 0)
      return false;
  }
  current->SetImageOn(true);
  return SaveCurrent();
}

} // namespace quorvi::viewer
