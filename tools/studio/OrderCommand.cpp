#include "studio/Commands.h"
#include "studio/Options.h"
#include "studio/OrderDump.h"

namespace quorvi::studio {

void OrderCommand(const Args& args, std::ostream& out) {
  const Options o(args, {}, {});
  if (o.Positional().size() != 1)
    throw ToolError("order takes one file");
  // Texts are the bytes the order file holds; any that are not UTF-8 show as U+FFFD.
  out << DumpOrderFile(o.Positional().front()).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
      << "\n";
}

} // namespace quorvi::studio
