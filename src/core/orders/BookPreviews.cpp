#include "core/orders/BookPreviews.h"

#include "core/files/ProofKey.h"
#include "core/net/SafeName.h"
#include "core/viewer/PreviewFile.h"

#include <exception>
#include <filesystem>

namespace quorvi::orders {
namespace {

constexpr size_t kPhotoLength = 5;

} // namespace

BookPreviews::BookPreviews(const app::AppContext& context) : Context_(context) {}

BookPreviews::~BookPreviews() = default;

BookPreviews::Package* BookPreviews::PackageOf(const std::string& service) {
  const auto known = Packages_.find(service);
  if (known != Packages_.end())
    return known->second.File ? &known->second : nullptr;
  Package& package = Packages_[service];
  if (!Context_.Services)
    return nullptr;
  for (const auto& [key, record] : *Context_.Services) {
    // The services file names the package; only a name inside the proofs folder is opened.
    if (record.Number != service || !net::IsPlainFileName(record.ThumbPackage))
      continue;
    const std::filesystem::path path = Context_.ProofsFolder / record.ThumbPackage;
    std::error_code missing;
    // Opening creates a missing package; the preview must not leave an empty one behind.
    if (!std::filesystem::is_regular_file(path, missing))
      return nullptr;
    try {
      package.File = std::make_unique<viewer::TPreviewFile>(path);
    } catch (const std::exception&) {
      return nullptr;
    }
    for (int i = 0; i < package.File->KeyCount(); ++i) {
      const std::string& previewKey = package.File->KeyAt(i);
      if (previewKey.size() >= kPhotoLength)
        package.KeyOfPhoto.emplace(previewKey.substr(previewKey.size() - kPhotoLength), previewKey);
    }
    return &package;
  }
  return nullptr;
}

std::optional<viewer::TRgbImage> BookPreviews::Read(const std::string& proofKey, int box) {
  const files::ProofKey key = files::ProofKey::Parse(proofKey);
  if (key.Proof().size() != kPhotoLength || box < 1)
    return std::nullopt;
  Package* package = PackageOf(key.Service());
  if (!package)
    return std::nullopt;
  const auto previewKey = package->KeyOfPhoto.find(key.Proof());
  if (previewKey == package->KeyOfPhoto.end())
    return std::nullopt;
  try {
    return package->File->ReadThumbnailSource(previewKey->second, box, box);
  } catch (const std::exception&) {
    // A damaged preview shows as a missing one; the book itself is not affected.
    return std::nullopt;
  }
}

} // namespace quorvi::orders
