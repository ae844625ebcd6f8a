#include "core/net/FtpTransfer.h"

#include "core/app/AppContext.h"

#include <chrono>
#include <memory>
#include <mutex>

namespace quorvi::net {
namespace {

// Start-up fetches several files from one account in a row: while they follow each
// other closely, one login (and one TLS handshake) serves them all.
constexpr auto kLoginKeptFor = std::chrono::seconds(20);

struct KeptLogin {
  std::mutex Lock;
  FtpEndpoint Endpoint;
  FtpOptions Options;
  std::unique_ptr<TServizioFTP> Client;
  std::chrono::steady_clock::time_point LastUse;
};

// Never freed: ending the process closes the kept connection without talking to the
// server on the way out.
KeptLogin& Kept() {
  static auto* const kept = new KeptLogin;
  return *kept;
}

// The kept login to the same account with the same options, if it is recent; an older
// one is logged out.
std::unique_ptr<TServizioFTP> TakeKeptLogin(const FtpEndpoint& endpoint, const FtpOptions& options) {
  std::unique_ptr<TServizioFTP> taken;
  {
    KeptLogin& kept = Kept();
    const std::lock_guard lock(kept.Lock);
    taken = std::move(kept.Client);
    if (taken && kept.Endpoint == endpoint && kept.Options == options &&
        std::chrono::steady_clock::now() - kept.LastUse < kLoginKeptFor)
      return taken;
  }
  return nullptr; // the other login ends here, outside the lock
}

void KeepLogin(std::unique_ptr<TServizioFTP> client, const FtpEndpoint& endpoint, const FtpOptions& options) {
  client->SetStatusHook({}); // the caller's hook may not outlive the call
  {
    KeptLogin& kept = Kept();
    const std::lock_guard lock(kept.Lock);
    std::swap(kept.Client, client);
    kept.Endpoint = endpoint;
    kept.Options = options;
    kept.LastUse = std::chrono::steady_clock::now();
  }
}

} // namespace

bool FtpGet(const FtpEndpoint& endpoint, const std::string& remoteName, const std::filesystem::path& localFile,
            const FtpOptions& options, const FtpStatusHook& hook, bool* requiresTls) {
  if (auto kept = TakeKeptLogin(endpoint, options)) {
    // A failure before the first byte stays unreported: the server may have ended the
    // kept session, and one fresh login decides.
    bool started = false;
    kept->SetStatusHook([&](FtpStatus reason, const std::string& value) {
      started = started || reason != FtpStatus::Error;
      if (hook && (started || reason != FtpStatus::Error))
        hook(reason, value);
    });
    if (kept->RetrieveFile(remoteName, localFile)) {
      KeepLogin(std::move(kept), endpoint, options);
      return true;
    }
    if (started || kept->WasCancelled()) {
      if (!started && hook)
        hook(FtpStatus::Error, kept->LastError());
      return false;
    }
  }
  auto client = std::make_unique<TServizioFTP>(options);
  client->SetEndpoint(endpoint);
  client->SetStatusHook(hook);
  if (!client->Login()) {
    if (requiresTls)
      *requiresTls = client->ServerRequiresTls();
    return false;
  }
  if (!client->RetrieveFile(remoteName, localFile))
    return false;
  KeepLogin(std::move(client), endpoint, options);
  return true;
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
