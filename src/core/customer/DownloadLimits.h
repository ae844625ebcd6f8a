#pragma once
// What a download from the studio's server may bring onto this disk: a preview package
// or a proof larger than the deployment settings allow is refused before it starts when
// the server tells its size, and cut off as soon as more bytes arrive otherwise; a
// download that the free space cannot hold does not start.
#include "core/net/FtpClient.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace quorvi::app {
struct StudioSettings;
}

namespace quorvi::customer {

// Left free after a download, for the database, the settings and the order files.
inline constexpr int64_t kFreeSpaceReserve = 64LL << 20;

// The largest preview package and proof, in bytes; 0 when the settings set no limit.
int64_t PackageLimit(const app::StudioSettings& settings);
int64_t ProofLimit(const app::StudioSettings& settings);

// The message refusing a download of `size` bytes (-1: the server cannot tell) of
// `what` (e.g. "il pacchetto del servizio") into a folder with `available` bytes free,
// or nullopt when it may start.
std::optional<std::string> RefuseDownload(const std::string& what, int64_t size, int64_t limit,
                                          std::uintmax_t available);
// The same with the free space of `folder`; a folder whose space cannot be read is
// not held against the download (writing it then fails on its own).
std::optional<std::string> RefuseDownload(const std::string& what, int64_t size, int64_t limit,
                                          const std::filesystem::path& folder);

// A status hook for one transfer of `client`: passes every event on to `next` and
// aborts the transfer once more than `limit` bytes (0: no limit) arrived.
class ReceiveLimit {
public:
  ReceiveLimit(net::TServizioFTP& client, int64_t limit, net::FtpStatusHook next = {});
  net::FtpStatusHook Hook();
  bool Exceeded() const { return Exceeded_; }
  // "<What> supera il limite di N MB: il download è stato interrotto."
  std::string Message(const std::string& what) const;

private:
  net::TServizioFTP& Client_;
  int64_t Limit_;
  net::FtpStatusHook Next_;
  int64_t Received_ = 0;
  bool Exceeded_ = false;
};

} // namespace quorvi::customer
