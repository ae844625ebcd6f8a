/*
 * Fetches an identity's price lists one after another over a single FTP session and reports each
 * through the hooks. The identity code is checked before the login because it becomes part of the
 * remote and local file names.
 */
#include "core/net/PriceListDownload.h"

#include "core/app/AppContext.h"
#include "core/files/IdentityCode.h"
#include "core/net/FtpTransfer.h"

namespace quorvi::net {

bool DownloadPriceLists(const app::AppContext& context, const std::string& identityCode, bool passive,
                        const PriceListHooks& hooks) {
  TServizioFTP client(FtpOptionsFrom(context.Settings));
  client.SetEndpoint(ServiceEndpoint(context, context.ServerHost, passive));
  client.SetStatusHook(hooks.OnStatus);
  if (!files::IsIdentityCode(identityCode) || !client.Login())
    return false;
  std::error_code ec;
  std::filesystem::create_directories(context.IdentityFolder, ec);
  const bool ok = client.ChangeWorkingDir("quorvi");
  bool allRetrieved = true;
  // Without the "quorvi" folder no list is tried and no list hook runs, but the session is still
  // logged out.
  for (int index = 0; ok && index < 4; ++index) {
    const std::string name = identityCode + files::kPriceListSuffixes[index] + ".lst";
    const int64_t size = client.FileSize(name);
    if (hooks.OnList)
      hooks.OnList(index, size);
    const bool retrieved = client.RetrieveFile(name, files::PriceListPath(context.IdentityFolder, identityCode, index));
    if (hooks.OnListDone)
      hooks.OnListDone(index, retrieved);
    allRetrieved &= retrieved;
  }
  client.Logout();
  return ok && allRetrieved;
}

} // namespace quorvi::net
