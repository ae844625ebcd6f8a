/*
 * Finds and decodes the full image of a proof from its key. LoadProofImage gets the package from
 * the front of the key and the record number from its end, and ReadProofJpeg fetches and inflates
 * that record.
 */
#include "core/viewer/ProofImage.h"

#include "core/files/DataFile.h"
#include "core/files/Utf8Text.h"
#include "core/files/Zlib.h"
#include "core/viewer/ScaledJpegReader.h"

#include <algorithm>

namespace quorvi::viewer {

namespace {
constexpr size_t kServiceLength = 5;
constexpr size_t kPhotoLength = 5;
constexpr size_t kProofKeyLength = 10;

// Compares ASCII ranges, so the locale has no say and path separators and dots are refused.
bool IsAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
} // namespace

std::optional<std::vector<uint8_t>> ReadProofJpeg(const std::filesystem::path& package, std::string_view numero) {
  std::optional<std::vector<uint8_t>> packed;
  {
    // The inner block closes the package before the stream is inflated.
    files::TDataFile file(package);
    packed = file.ReadStream(kImageSection, numero);
  }
  if (!packed)
    return std::nullopt;
  return files::Inflate(*packed);
}

std::optional<std::filesystem::path> ProofPackagePath(const std::filesystem::path& proofsFolder,
                                                      std::string_view proofKey) {
  if (proofKey.size() < kProofKeyLength)
    return std::nullopt;
  const std::string_view service = proofKey.substr(0, kServiceLength);
  if (!std::all_of(service.begin(), service.end(), IsAlphanumeric))
    return std::nullopt;
  return proofsFolder / (std::string(service) + "Provini.qrv");
}

bool LoadProofImage(const std::filesystem::path& proofsFolder, std::string_view proofKey, TRgbImage& picture) {
  const auto package = ProofPackagePath(proofsFolder, proofKey);
  if (!package)
    return false;
  // Anything between the two parts is ignored: 12345XX00042 reads 00042 from 12345Provini.qrv,
  // just as 1234500042 does.
  const auto jpeg = ReadProofJpeg(*package, files::LastCharacters(proofKey, kPhotoLength));
  if (!jpeg)
    return false;
  picture = ScaledJpegReader{}.Decode(*jpeg);
  return true;
}

} // namespace quorvi::viewer
