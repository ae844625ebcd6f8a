#include "studio/Checks.h"
#include "studio/Commands.h"
#include "studio/FileBytes.h"
#include "studio/Identity.h"

#include <iostream>

namespace quorvi::studio {
namespace {

// The first line of a file, or of standard input for "-": a password never travels on
// the command line, where other users could read it.
std::string ReadSecret(const std::string& source) {
  std::string line;
  if (source == "-") {
    std::getline(std::cin, line);
  } else {
    const auto bytes = ReadFileBytes(source, 4096);
    line.assign(bytes.begin(), bytes.end());
    line = line.substr(0, line.find('\n'));
  }
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  if (line.empty())
    throw ToolError("the password in " + source + " is empty");
  return line;
}

bool Bit(const Options& o, const std::string& name, bool fallback) {
  return o.Int(name, fallback, 0, 1) != 0;
}

} // namespace

void IdentityCommand(const Args& args, std::ostream& out) {
  const Options o(args,
                  {"out", "code", "title", "server-folder", "user", "password-file", "host", "port", "order-mode",
                   "photo-books", "orders-suspended", "revision", "version", "bank-text1", "bank-text2"},
                  {"active"});
  IdentitySpec spec;
  spec.Code = o.Required("code");
  spec.Title = o.Required("title");
  spec.ServerFolder = o.Required("server-folder");
  spec.User = o.Required("user");
  if (o.Has("password-file"))
    spec.Password = ReadSecret(o.Required("password-file"));
  spec.Host = o.Get("host", spec.Host);
  spec.Port = o.Get("port", spec.Port);
  spec.Passive = !o.Flag("active");
  spec.OrderMode = Bit(o, "order-mode", false);
  spec.PhotoBooks = Bit(o, "photo-books", false);
  spec.OrdersSuspended = Bit(o, "orders-suspended", false);
  if (o.Has("revision"))
    spec.Revision = o.Int("revision", 0, 1, 2147483647);
  if (o.Has("version"))
    spec.Version = o.Int("version", 0, 1, 2147483647);
  spec.BankFirstText = o.Get("bank-text1");
  spec.BankSecondText = o.Get("bank-text2");
  if (!o.Positional().empty())
    throw ToolError("unexpected argument '" + o.Positional().front() + "'");
  out << "wrote " << PublishIdentity(spec, o.Required("out")).string() << "\n";
}

} // namespace quorvi::studio
