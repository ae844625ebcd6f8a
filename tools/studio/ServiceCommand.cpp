/*
 * Turns the command line of the service command into a ServiceDefinition, a list of image paths
 * and the preview options, then passes them through LoadProofInputs to PublishService.
 * CheckServiceSpec runs before any image is looked up, so a bad field is reported first.
 */
#include "studio/Checks.h"
#include "studio/Commands.h"
#include "studio/Service.h"

namespace quorvi::studio {

void ServiceCommand(const Args& args, std::ostream& out) {
  const Options o(args, {"identity-dir", "code", "number", "description", "folder", "images-dir", "image",
                         "photo-lists", "video-price", "ticker", "preview-size", "quality"});
  if (!o.Positional().empty())
    throw ToolError("unexpected argument '" + o.Positional().front() + "'");
  ServiceDefinition definition;
  definition.Code = o.Required("code");
  definition.Number = o.Required("number");
  definition.Description = o.Required("description");
  definition.Folder = o.Required("folder");
  definition.TickerText = o.Get("ticker");
  // The list count also sets the flag: leaving --photo-lists out or giving 0 both mean no photo
  // lists.
  definition.PhotoListCount = o.Int("photo-lists", 0, 0, 9999);
  definition.PhotoLists = definition.PhotoListCount > 0;
  // Giving the option is what turns videos on, not its amount.
  if (o.Has("video-price")) {
    definition.Videos = true;
    definition.VideoPrice = ParsePrice("video price", o.Required("video-price"));
  }
  CheckServiceSpec(definition);
  PreviewOptions preview;
  preview.LongSide = o.Int("preview-size", kPreviewLongSide, 16, 4096);
  preview.Quality = o.Int("quality", kPreviewQuality, 1, 100);

  std::vector<std::filesystem::path> images;
  if (o.Has("images-dir"))
    images = ImagesInFolder(o.Required("images-dir"));
  // Single images add to those of the folder, so both options can be combined.
  for (const std::string& image : o.All("image"))
    images.emplace_back(image);
  if (images.empty())
    throw ToolError("no proof images: give --images-dir or --image");

  const std::filesystem::path identityFolder = o.Required("identity-dir");
  // LoadProofInputs takes the list by value, so images is still whole for the count below.
  PublishService(definition, identityFolder, LoadProofInputs(images, out), preview);
  out << "wrote " << (identityFolder / (definition.Code + ".qrs")).string() << " and "
      << (identityFolder / definition.Folder).string() << "/ (" << images.size() << " proofs)\n";
}

} // namespace quorvi::studio
