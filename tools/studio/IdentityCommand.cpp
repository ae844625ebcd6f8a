/*
 * Turns the command line into one IdentityDefinition, hands it to PublishIdentity and prints the
 * path that comes back. Options refuses undeclared names while parsing; the fields are then filled
 * in one by one, several of them falling back to the definition's own default. The password is
 * optional and comes through ReadSecret, from a file or standard input.
 */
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
    // Without a newline, find returns npos and substr keeps the whole text.
    line = line.substr(0, line.find('\n'));
  }
  // Both branches split at '\n' only, so a file with CRLF line ends would otherwise leave '\r' at
  // the end of the password.
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  if (line.empty())
    throw ToolError("the password in " + source + " is empty");
  return line;
}

// Accepts 0 or 1 and nothing else; the bool fallback becomes 0 or 1 on its way through Int.
bool Bit(const Options& o, const std::string& name, bool fallback) {
  return o.Int(name, fallback, 0, 1) != 0;
}

} // namespace

void IdentityCommand(const Args& args, std::ostream& out) {
  const Options o(args,
                  {"out", "code", "title", "server-folder", "user", "password-file", "host", "port", "order-mode",
                   "photo-books", "orders-suspended", "revision", "version", "bank-text1", "bank-text2"},
                  {"active"});
  IdentityDefinition definition;
  definition.Code = o.Required("code");
  definition.Title = o.Required("title");
  definition.ServerFolder = o.Required("server-folder");
  definition.User = o.Get("user", definition.User);
  if (o.Has("password-file"))
    definition.Password = ReadSecret(o.Required("password-file"));
  definition.Host = o.Get("host", definition.Host);
  definition.Port = o.Get("port", definition.Port);
  definition.Passive = !o.Flag("active");
  definition.OrderMode = Bit(o, "order-mode", false);
  definition.PhotoBooks = Bit(o, "photo-books", false);
  definition.OrdersSuspended = Bit(o, "orders-suspended", false);
  // Has is asked first so that an absent option leaves the definition's default in place; the
  // fallback 0 is never used, and a given value must be at least 1.
  if (o.Has("revision"))
    definition.Revision = o.Int("revision", 0, 1, 2147483647);
  if (o.Has("version"))
    definition.Version = o.Int("version", 0, 1, 2147483647);
  definition.BankFirstText = o.Get("bank-text1");
  definition.BankSecondText = o.Get("bank-text2");
  // Checked before publishing, so a stray word, such as the rest of an unquoted title, stops the
  // command with nothing published.
  if (!o.Positional().empty())
    throw ToolError("unexpected argument '" + o.Positional().front() + "'");
  out << "wrote " << PublishIdentity(definition, o.Required("out")).string() << "\n";
}

} // namespace quorvi::studio
