#include "core/net/FtpTransfer.h"

#include "core/app/AppContext.h"

namespace quorvi::net {

bool FtpGet(const FtpEndpoint& endpoint, const std::string& remoteName, const std::filesystem::path& localFile,
            const FtpOptions& options, const FtpStatusHook& hook, bool* requiresTls) {
  TServizioFTP client(options);
  client.SetEndpoint(endpoint);
  client.SetStatusHook(hook);
  if (!client.Login()) {
    if (requiresTls)
      *requiresTls = client.ServerRequiresTls();
    return false;
  }
  const bool ok = client.RetrieveFile(remoteName, localFile);
  client.Logout();
  return ok;
}

FtpEndpoint ServiceEndpoint(const app::AppContext& context, const std::string& host, bool passive) {
  FtpEndpoint endpoint;
  endpoint.Host = host;
  endpoint.Port = context.Settings.ServicePort;
  endpoint.User = context.Settings.ServiceUser;
  endpoint.Password = context.Settings.ServicePassword;
  endpoint.Passive = passive;
  return endpoint;
}

bool DownloadFile(const app::AppContext& context, const std::string& remoteName,
                  const std::filesystem::path& localFile) {
  return FtpGet(ServiceEndpoint(context, context.ServerHost), remoteName, localFile, FtpOptionsFrom(context.Settings));
}

} // namespace quorvi::net
