#include "studio/Checks.h"
#include "studio/Commands.h"
#include "studio/Service.h"

namespace quorvi::studio {

void ServiceCommand(const Args& args, std::ostream& out) {
  const Options o(args, {"identity-dir", "code", "number", "description", "folder", "images-dir", "image",
                         "photo-lists", "video-price", "ticker", "preview-size", "quality"});
  if (!o.Positional().empty())
    throw ToolError("unexpected argument '" + o.Positional().front() + "'");
  ServiceSpec spec;
  spec.Code = o.Required("code");
  spec.Number = o.Required("number");
  spec.Description = o.Required("description");
  spec.Folder = o.Required("folder");
  spec.TickerText = o.Get("ticker");
  spec.PhotoListCount = o.Int("photo-lists", 0, 0, 9999);
  spec.PhotoLists = spec.PhotoListCount > 0;
  if (o.Has("video-price")) {
    spec.Videos = true;
    spec.VideoPrice = ParsePrice("video price", o.Required("video-price"));
  }
  CheckServiceSpec(spec);
  PreviewOptions preview;
  preview.LongSide = o.Int("preview-size", kPreviewLongSide, 16, 4096);
  preview.Quality = o.Int("quality", kPreviewQuality, 1, 100);

  std::vector<std::filesystem::path> images;
  if (o.Has("images-dir"))
    images = ImagesInFolder(o.Required("images-dir"));
  for (const std::string& image : o.All("image"))
    images.emplace_back(image);
  if (images.empty())
    throw ToolError("no proof images: give --images-dir or --image");

  const std::filesystem::path identityFolder = o.Required("identity-dir");
  PublishService(spec, identityFolder, LoadProofInputs(images, out), preview);
  out << "wrote " << (identityFolder / (spec.Code + ".qrs")).string() << " and "
      << (identityFolder / spec.Folder).string() << "/ (" << images.size() << " proofs)\n";
}

} // namespace quorvi::studio
