/*
 * Runs in one of two modes, chosen by whether --shipping is given: it writes the shared
 * shipping-cost list, or it loads items and writes one list of an identity. Options belonging to
 * the other list are refused in shipping mode. The path is printed after the publishing call
 * returns.
 */
#include "studio/Checks.h"
#include "studio/Commands.h"
#include "studio/PriceList.h"

namespace quorvi::studio {

void PriceListCommand(const Args& args, std::ostream& out) {
  const Options o(args, {"out", "identity", "kind", "items", "shipping", "second-value"});
  if (!o.Positional().empty())
    throw ToolError("unexpected argument '" + o.Positional().front() + "'");
  const std::filesystem::path folder = o.Required("out");
  if (o.Has("shipping")) {
    if (o.Has("identity") || o.Has("kind") || o.Has("items"))
      throw ToolError("--shipping writes the shared list; it takes no --identity, --kind or --items");
    // The second value is optional and defaults to 0.
    const double second = o.Has("second-value") ? ParsePrice("second value", o.Required("second-value")) : 0.0;
    const auto written = PublishSharedList(ParsePrice("shipping cost", o.Required("shipping")), second, folder);
    out << "wrote " << written.string() << "\n";
    return;
  }
  // An unknown kind is refused before the item file is opened.
  const int index = PriceListIndex(o.Required("kind"));
  const std::string code = o.Required("identity");
  // PublishPriceList checks the code too, but its arguments are evaluated first; checking here
  // avoids decoding every picture for a code that is then refused.
  CheckIdentityCode(code);
  // Written first: nothing is reported before the list stands.
  const auto written = PublishPriceList(index, code, LoadPriceItems(o.Required("items")), folder);
  out << "wrote " << written.string() << "\n";
}

} // namespace quorvi::studio
