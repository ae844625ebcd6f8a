#pragma once
// The small pictures of a photo book's photos, read from the preview packages of their
// services: what the customer already has on disk, so the book can be looked at offline.
// Each package is opened once, on the first photo of its service.
//
// Threading: GUI thread only, like the context it reads.
#include "core/app/AppContext.h"
#include "core/viewer/RgbImage.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace quorvi::viewer {
class TPreviewFile;
}

namespace quorvi::orders {

class BookPreviews {
public:
  explicit BookPreviews(const app::AppContext& context);
  ~BookPreviews();

  // The preview of a proof (service number + photo number), decoded at the smallest
  // scale that still fills a box of side `box`. Nothing when the service is unknown, its
  // package is missing or damaged, or it has no preview of that photo.
  std::optional<viewer::TRgbImage> Read(const std::string& proofKey, int box);

private:
  struct Package {
    std::unique_ptr<viewer::TPreviewFile> File;
    std::map<std::string, std::string> KeyOfPhoto; // photo number -> preview key
  };
  Package* PackageOf(const std::string& service);

  const app::AppContext& Context_;
  std::map<std::string, Package> Packages_; // by service number; no file when unusable
};

} // namespace quorvi::orders
