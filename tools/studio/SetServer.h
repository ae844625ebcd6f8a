#pragma once
// Points a studio tree at the server it is served from: the Config of every identity
// file in "quorvi/" and the [server] (and optionally [mail]) address of its studio.ini.
// Versions and revisions are left alone, so this is for trees not yet in clients' hands.
#include <filesystem>
#include <string>

namespace quorvi::studio {

struct ServerAddress {
  std::string Host, Port;
  std::string MailHost, MailPort; // empty: unchanged
};

// Returns the number of identity files rewritten. Every file is checked before the
// first is changed; throws ToolError for a tree without identity files or a bad address.
size_t SetStudioServer(const std::filesystem::path& studio, const ServerAddress& address);

} // namespace quorvi::studio
