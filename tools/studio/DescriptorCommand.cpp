/*
 * Parses the five comma-separated list numbers and hands them with the program version to
 * PublishDescriptor, then reports the path it returns.
 */
#include "studio/Checks.h"
#include "studio/Commands.h"
#include "studio/Descriptor.h"

#include <sstream>

namespace quorvi::studio {

void DescriptorCommand(const Args& args, std::ostream& out) {
  const Options o(args, {"out", "program-version", "lists"});
  if (!o.Positional().empty())
    throw ToolError("unexpected argument '" + o.Positional().front() + "'");
  std::array<int, 5> numbers{};
  std::istringstream list(o.Required("lists"));
  std::string part;
  size_t count = 0;
  while (std::getline(list, part, ',')) {
    // Tested before the store, so a sixth part cannot run past the array; too few parts are caught
    // after the loop.
    if (count == numbers.size())
      throw ToolError("--lists takes five numbers (ST,SP,FL,AC,CS)");
    numbers[count++] = ParseInt("price-list version", part, 0, 2147483647);
  }
  if (count != numbers.size())
    throw ToolError("--lists takes five numbers (ST,SP,FL,AC,CS)");
  out << "wrote " << PublishDescriptor(o.Required("program-version"), numbers, o.Required("out")).string() << "\n";
}

} // namespace quorvi::studio
