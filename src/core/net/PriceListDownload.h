#pragma once
// Downloading an identity's four price lists (ST, SP, FL, AC) from the "quorvi" folder
// of the service account, for the information window and after an identity's
// activation. The windows show the progress through the hooks.
#include "core/net/FtpClient.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::net {

struct PriceListHooks {
  // Before each list: its index 0..3 and the remote size (-1 when unknown).
  std::function<void(int index, int64_t size)> OnList;
  // After each list: whether it arrived (false: the local file is as it was).
  std::function<void(int index, bool retrieved)> OnListDone;
  FtpStatusHook OnStatus;
};

// True when the login and all four transfers succeeded. A list that fails keeps the
// local file it had; the next list is still attempted. Version records and flags are
// not touched.
bool DownloadPriceLists(const app::AppContext& context, const std::string& identityCode, bool passive,
                        const PriceListHooks& hooks = {});

} // namespace quorvi::net
