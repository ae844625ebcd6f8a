#pragma once
// One-shot downloads with a fresh client: the identity files, the update descriptor,
// price lists and packages.
#include "core/net/FtpClient.h"

#include <filesystem>
#include <string>

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::net {

// Logs in, retrieves `remoteName` into `localFile` (replacing it only when the whole
// file arrived) and logs out. False when the login or the transfer fails; never throws
// for network failures.
bool FtpGet(const FtpEndpoint& endpoint, const std::string& remoteName, const std::filesystem::path& localFile,
            const FtpOptions& options, const FtpStatusHook& hook = {});

// The service account on the given host (the settings' service port and account).
FtpEndpoint ServiceEndpoint(const app::AppContext& context, const std::string& host, bool passive = true);

// FtpGet with the service account on ServerHost, passive.
bool DownloadFile(const app::AppContext& context, const std::string& remoteName,
                  const std::filesystem::path& localFile);

} // namespace quorvi::net
