/*
 * Publishes one photo service into an identity folder: numbered proof JPEGs, a package of previews
 * made from them, and an activation file describing the service. LoadProofInputs turns image files
 * into numbered JPEG data, the form PublishService takes; ImagesInFolder can supply its paths.
 * PublishService checks the definition and the proofs, builds everything in staging, and commits
 * only at the end.
 */
#include "studio/Service.h"

#include "core/files/DataFile.h"
#include "core/files/Records.h"
#include "studio/Checks.h"
#include "studio/FileBytes.h"
#include "studio/RecordWriter.h"
#include "studio/Staging.h"

#include <QImage>

#include <algorithm>
#include <cctype>
#include <set>

namespace quorvi::studio {
namespace fs = std::filesystem;

namespace {

// Applies only to inputs that are not JPEG yet; JPEG data is passed on byte for byte.
constexpr int kConvertedQuality = 92;

// "00042" passes, "42" and "0004a" do not. The unsigned char parameter matters, as isdigit is
// undefined for negative values.
bool IsPhotoNumber(const std::string& s) {
  return s.size() == kPhotoNumberLength &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

} // namespace

// Stops at the first broken rule. Besides the single fields it checks pairs: a photo count needs
// photo lists and a price needs videos, so no value is given that the service does not offer.
void CheckServiceSpec(const ServiceDefinition& definition) {
  CheckServiceCode(definition.Code);
  CheckDigits("service number", definition.Number, kServiceNumberLength);
  CheckText("description", definition.Description, 40, true);
  CheckText("ticker text", definition.TickerText, 255);
  CheckRelativeFolder("service folder", definition.Folder);
  if (definition.PhotoLists && (definition.PhotoListCount < 1 || definition.PhotoListCount > 9999))
    throw ToolError("a photo list must hold 1..9999 photos");
  if (!definition.PhotoLists && definition.PhotoListCount != 0)
    throw ToolError("a photo count is given but photo lists are not offered");
  // Videos at a price of 0.0 are accepted; only a price without videos is refused.
  if (!definition.Videos && definition.VideoPrice != 0.0)
    throw ToolError("a video price is given but no video is offered");
}

namespace {

// Copies without checking, so CheckServiceSpec has to run first, as it does in PublishService.
files::ServiceRecord MakeRecord(const ServiceDefinition& definition) {
  files::ServiceRecord r;
  r.Key = definition.Code;
  r.Number = definition.Number;
  r.Description = definition.Description;
  r.PhotoLists = definition.PhotoLists;
  r.PhotoListCount = definition.PhotoListCount;
  r.Videos = definition.Videos;
  r.VideoPrice = definition.VideoPrice;
  r.TickerText = definition.TickerText;
  r.ServerFolder = definition.Folder;
  r.PreviewDownloaded = 0;
  r.ThumbPackage = ThumbPackageName(definition.Number);
  r.PhotoPackage = PhotoPackageName(definition.Number);
  return r;
}

} // namespace

// This name and the next one only go into the service record; PublishService writes its own
// package as Preview.qrv.
std::string PhotoPackageName(const std::string& serviceNumber) {
  return serviceNumber + "Provini.qrv";
}
std::string ThumbPackageName(const std::string& serviceNumber) {
  return serviceNumber + "Preview.qrv";
}

void PublishService(const ServiceDefinition& definition, const fs::path& identityFolder,
                    const std::vector<ProofInput>& proofs, const PreviewOptions& options) {
  CheckServiceSpec(definition);
  if (proofs.empty())
    throw ToolError("service " + definition.Code + " has no proof images");
  if (options.LongSide < 16 || options.LongSide > 4096)
    throw ToolError("preview size must be 16..4096 pixels");
  if (options.Quality < 1 || options.Quality > 100)
    throw ToolError("JPEG quality must be 1..100");
  // The number names both the JPG file and the preview record, so a repeated one would make two
  // proofs collide.
  std::set<std::string> numbers;
  for (const ProofInput& p : proofs) {
    if (!IsPhotoNumber(p.Number))
      throw ToolError(p.Origin + ": photo number '" + p.Number + "' must be 5 digits");
    if (!numbers.insert(p.Number).second)
      throw ToolError(p.Origin + ": photo number " + p.Number + " is used twice");
  }
  if (!fs::is_directory(identityFolder))
    throw ToolError(identityFolder.string() + ": identity folder does not exist");

  StagedFolder folder(identityFolder / definition.Folder);
  {
    // The block ends the package's lifetime before the folder is committed.
    files::TDataFile package(folder.Temp() / "Preview.qrv");
    for (const ProofInput& p : proofs) {
      // Decoding serves the preview and proves the data readable; the proof itself is written from
      // the original bytes, with no second compression.
      const QImage image = QImage::fromData(p.Jpeg.data(), static_cast<int>(p.Jpeg.size()), "JPEG");
      if (image.isNull())
        throw ToolError(p.Origin + ": not a readable JPEG image");
      WriteFileBytes(folder.Temp() / (p.Number + ".JPG"), p.Jpeg);
      // The key joins both numbers: photo 00042 of service number N is stored as N00042.
      AddPreview(package, definition.Number + p.Number, MakePreviewJpeg(image, options.LongSide, options.Quality));
    }
  }
  StagedFile activation(identityFolder / (definition.Code + ".qrs"));
  {
    files::TDataFile file(activation.Temp());
    PutRecord(file, "SERVIZI", definition.Code, MakeRecord(definition));
  }
  // The folder goes first, so the activation file does not appear before the proofs it points to.
  // If this commit throws, the activation is not committed.
  folder.Commit();
  activation.Commit();
}

// Looks at the folder itself, not at subfolders, and ignores the case of extensions. The order of
// the result is unspecified; LoadProofInputs sorts it.
std::vector<fs::path> ImagesInFolder(const fs::path& folder) {
  if (!fs::is_directory(folder))
    throw ToolError(folder.string() + ": no such folder");
  std::vector<fs::path> images;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string ext = Lower(entry.path().extension().string());
    if (entry.is_regular_file() && (ext == ".jpg" || ext == ".jpeg" || ext == ".png"))
      images.push_back(entry.path());
  }
  if (images.empty())
    throw ToolError(folder.string() + ": no .jpg, .jpeg or .png images");
  return images;
}

std::vector<ProofInput> LoadProofInputs(std::vector<fs::path> images, std::ostream& log) {
  if (images.empty())
    throw ToolError("no proof images given");
  // Sorting makes the numbers handed out below repeatable for the same set of paths.
  std::sort(images.begin(), images.end());
  // A first pass reserves each number found in a file name, so that an invented one cannot clash
  // with a file that comes later. 00001.jpg and 00001.png together are refused.
  std::set<std::string> taken;
  for (const fs::path& p : images) {
    const std::string stem = p.stem().string();
    if (IsPhotoNumber(stem) && !taken.insert(stem).second)
      throw ToolError(p.string() + ": photo number " + stem + " is used twice");
  }
  std::vector<ProofInput> proofs;
  int next = 1;
  for (const fs::path& p : images) {
    ProofInput proof;
    proof.Origin = p.string();
    proof.Jpeg = ReadFileBytes(p);
    // FF D8 is the marker that opens a JPEG. The content decides, not the extension, so a PNG
    // named .jpg is converted.
    const bool jpeg = proof.Jpeg.size() > 2 && proof.Jpeg[0] == 0xFF && proof.Jpeg[1] == 0xD8;
    if (!jpeg) {
      const QImage image = QImage::fromData(proof.Jpeg.data(), static_cast<int>(proof.Jpeg.size()));
      if (image.isNull())
        throw ToolError(p.string() + ": not an image Qt can read");
      proof.Jpeg = EncodeJpeg(image, kConvertedQuality);
    }
    const std::string stem = p.stem().string();
    if (IsPhotoNumber(stem)) {
      proof.Number = stem;
    } else {
      // The program keeps only the last 9 characters of a listed name, so every proof
      // must be published as NNNNN.JPG.
      char buf[8];
      // The counter runs on from file to file and skips reserved numbers: 00001.jpg, a.jpg and
      // b.png become 00001, 00002 and 00003.
      do {
        // Checked before formatting, so the text stays at five digits and fits the buffer.
        if (next > 99999)
          throw ToolError("more than 99999 proofs");
        std::snprintf(buf, sizeof buf, "%05d", next++);
      } while (taken.contains(buf));
      proof.Number = buf;
      taken.insert(buf);
      log << p.filename().string() << " -> " << proof.Number << ".JPG\n";
    }
    proofs.push_back(std::move(proof));
  }
  return proofs;
}

} // namespace quorvi::studio
