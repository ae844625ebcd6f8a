/*
 * Rewrites the server address of a studio tree in two passes: the first checks the address and
 * reads each .dat file in quorvi/, the second calls SetIdentityServer on the collected paths. A
 * bad address or a .dat file without settings thus stops the run before the first write. The
 * studio.ini comes last and is not part of the returned count.
 */
#include "studio/SetServer.h"

#include "core/app/StudioSettings.h"
#include "core/files/Settings.h"
#include "studio/Identity.h"
#include "studio/Options.h"
#include "studio/StudioIni.h"

#include <vector>

namespace quorvi::studio {
namespace fs = std::filesystem;

size_t SetStudioServer(const fs::path& studio, const ServerAddress& address) {
  CheckHost(address.Host);
  CheckPort(address.Port);
  if (!address.MailHost.empty())
    CheckHost(address.MailHost);
  if (!address.MailPort.empty())
    CheckPort(address.MailPort);
  const fs::path quorvi = studio / "quorvi";
  if (!fs::is_directory(quorvi))
    throw ToolError(studio.string() + " has no quorvi/ folder");
  std::vector<fs::path> identityFiles;
  for (const auto& entry : fs::directory_iterator(quorvi)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".dat")
      continue;
    if (!files::ReadConfig(entry.path(), true))
      throw ToolError(entry.path().string() + " holds no server settings (SERVER/Config)");
    identityFiles.push_back(entry.path());
  }
  if (identityFiles.empty())
    throw ToolError(quorvi.string() + " holds no identity files");
  for (const fs::path& file : identityFiles)
    SetIdentityServer(file, address.Host, address.Port);

  const fs::path ini = studio / app::kStudioSettingsFileName;
  // A tree without studio.ini is accepted; only its identity files change then.
  if (fs::exists(ini)) {
    SetIniValues(ini, "server", {{"host", address.Host}, {"port", address.Port}});
    std::map<std::string, std::string> mail;
    if (!address.MailHost.empty())
      mail["host"] = address.MailHost;
    if (!address.MailPort.empty())
      mail["port"] = address.MailPort;
    // Skipped when no mail value was given, because SetIniValues would add an empty [mail] section
    // to a file without one.
    if (!mail.empty())
      SetIniValues(ini, "mail", mail);
  }
  return identityFiles.size();
}

} // namespace quorvi::studio
