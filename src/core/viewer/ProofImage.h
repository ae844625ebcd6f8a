#pragma once
// Full proof images, stored zlib-compressed under "IMAGE"/<photo number> of the service's
// proof package "<service number>Provini.qrv" in the proofs folder.
//
// Threading: each call opens and closes the package itself; it may run beside a write
// to the same package on another thread (writes take the package write lock,
// core/viewer/ProofClaims.h).
#include "core/viewer/RgbImage.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi::viewer {

inline constexpr std::string_view kImageSection = "IMAGE";

// The inflated JPEG of "IMAGE"/numero, or nullopt when the package has none. Raises
// InvalidFileFormat for a damaged package and ZlibError for a damaged stream.
std::optional<std::vector<uint8_t>> ReadProofJpeg(const std::filesystem::path& package, std::string_view numero);

// The package that holds the proof of a proof key (service number + photo number), or
// nullopt for a key that cannot name one: shorter than 10 characters, or a service part
// that is not letters and digits (it becomes part of a file name).
std::optional<std::filesystem::path> ProofPackagePath(const std::filesystem::path& proofsFolder,
                                                      std::string_view proofKey);

// Decodes the full image of a proof into picture at full size. Without a stored image
// (or with a key that names no package) the picture keeps its content and the result is
// false; a damaged image raises (ZlibError, JpegError).
bool LoadProofImage(const std::filesystem::path& proofsFolder, std::string_view proofKey, TRgbImage& picture);

} // namespace quorvi::viewer
