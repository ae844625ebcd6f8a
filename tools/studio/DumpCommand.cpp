/*
 * Takes exactly one file and prints what DumpRecordFile makes of it as JSON indented by two
 * spaces, passing on the show-secrets choice.
 */
#include "studio/Commands.h"
#include "studio/Options.h"
#include "studio/RecordDump.h"

namespace quorvi::studio {

void DumpCommand(const Args& args, std::ostream& out) {
  const Options o(args, {}, {"show-secrets"});
  if (o.Positional().size() != 1)
    throw ToolError("dump takes one file");
  DumpOptions options;
  options.ShowSecrets = o.Flag("show-secrets");
  out << DumpRecordFile(o.Positional().front(), options).dump(2) << "\n";
}

} // namespace quorvi::studio
