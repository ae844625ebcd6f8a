/*
 * Translates the arguments of the demo command into DemoOptions and leaves the work to
 * BuildDemoStudio. Options not given keep the struct's defaults.
 */
#include "studio/Checks.h"
#include "studio/Commands.h"
#include "studio/Demo.h"

namespace quorvi::studio {

void DemoCommand(const Args& args, std::ostream& out) {
  const Options o(args, {"proof-size", "preview-size", "seed"}, {"replace"});
  if (o.Positional().size() != 1)
    throw ToolError("demo takes one folder");
  DemoOptions options;
  if (o.Has("proof-size")) {
    const std::string size = o.Required("proof-size");
    const size_t x = size.find('x');
    if (x == std::string::npos)
      throw ToolError("--proof-size is WIDTHxHEIGHT, like 1600x1200");
    // For 1600x1200 the x is at position 4, so the width is read from "1600" and the height from
    // "1200".
    options.ProofWidth = ParseInt("proof width", size.substr(0, x), 64, 8000);
    options.ProofHeight = ParseInt("proof height", size.substr(x + 1), 48, 8000);
  }
  options.PreviewSide = o.Int("preview-size", options.PreviewSide, 16, 4096);
  options.Seed = static_cast<unsigned>(o.Int("seed", 1, 0, 2147483647));
  options.Replace = o.Flag("replace");
  BuildDemoStudio(o.Positional().front(), options, out);
}

} // namespace quorvi::studio
