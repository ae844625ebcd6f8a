/*
 * Turns the set-server command line into a ServerAddress, hands it with the one positional folder
 * to SetStudioServer and reports how many identity files were rewritten.
 */
#include "studio/Commands.h"
#include "studio/Options.h"
#include "studio/SetServer.h"

namespace quorvi::studio {

void SetServerCommand(const Args& args, std::ostream& out) {
  const Options o(args, {"host", "port", "mail-host", "mail-port"});
  if (o.Positional().size() != 1)
    throw ToolError("set-server takes one studio folder");
  ServerAddress address;
  address.Host = o.Required("host");
  address.Port = o.Required("port");
  // Left empty, these keep the mail address as it is.
  address.MailHost = o.Get("mail-host");
  address.MailPort = o.Get("mail-port");
  const auto files = SetStudioServer(o.Positional().front(), address);
  out << "pointed " << files << " identity files at " << address.Host << ":" << address.Port << "\n";
}

} // namespace quorvi::studio
