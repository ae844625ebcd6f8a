#pragma once
// One-shot downloads: the identity files, the update descriptor, price lists and
// packages. A login is kept for a few seconds after each, for the next one to the same
// account.
//
// Threading: FtpGet may be called from any thread; it blocks until the file arrived.
#include "core/files/Translatable.h"
#include "core/net/FtpClient.h"

#include <filesystem>
#include <string>

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::net {

// What the customer reads when the studio's server takes only secure connections and
// the settings use plain FTP: only the studio can mend it.
inline constexpr const char* kServerRequiresTls = QUORVI_TR_NOOP(
    "Core", "Il server dello studio accetta solo connessioni sicure (TLS), ma le impostazioni di Quorvi usano una "
            "connessione non protetta. Contatti lo studio fotografico: deve correggere le impostazioni.");

// Logs in (or takes the kept login to the same account), retrieves `remoteName` into
// `localFile` (replacing it only when the whole file arrived) and keeps the login.
// False when the login or the transfer fails; never throws for network failures.
// `requiresTls`, when given, tells whether the server refused a plain connection.
bool FtpGet(const FtpEndpoint& endpoint, const std::string& remoteName, const std::filesystem::path& localFile,
            const FtpOptions& options, const FtpStatusHook& hook = {}, bool* requiresTls = nullptr);

// The service account on the given host (the settings' service port and account).
FtpEndpoint ServiceEndpoint(const app::AppContext& context, const std::string& host, bool passive = true);

// FtpGet with the service account on ServerHost, passive.
bool DownloadFile(const app::AppContext& context, const std::string& remoteName,
                  const std::filesystem::path& localFile);

} // namespace quorvi::net
