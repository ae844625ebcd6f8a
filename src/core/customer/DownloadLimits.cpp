/*
 * Decides whether a download may start and stops one that grows too large. RefuseDownload judges
 * the announced size against the limit and the free space beforehand; ReceiveLimit counts the
 * bytes during the transfer, which covers a server that gives no size or a wrong one. Limits are
 * in bytes, and 0 switches the check off in both.
 */
#include "core/customer/DownloadLimits.h"

#include "core/app/StudioSettings.h"

#include <system_error>

namespace quorvi::customer {
namespace {

constexpr int64_t kMiB = 1LL << 20;

// Whole megabytes, rounded up so that a size just past a limit never reads as equal.
std::string Megabytes(int64_t bytes) {
  std::string digits = std::to_string((bytes + kMiB - 1) / kMiB);
  // Dots are inserted from the right, so earlier positions stay valid: "1234567" becomes
  // "1234.567", then "1.234.567".
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), ".");
  return digits + " MB";
}

std::string Capitalised(std::string text) {
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

int64_t FromMegabytes(int megabytes) {
  // kMiB is 64-bit, so 5000 megabytes do not overflow an int; zero and negative settings both mean
  // no limit.
  return megabytes > 0 ? megabytes * kMiB : 0;
}

} // namespace

int64_t PackageLimit(const app::StudioSettings& settings) {
  return FromMegabytes(settings.MaxPackageMegabytes);
}

int64_t ProofLimit(const app::StudioSettings& settings) {
  return FromMegabytes(settings.MaxProofMegabytes);
}

std::optional<std::string> RefuseDownload(const std::string& what, int64_t size, int64_t limit,
                                          std::uintmax_t available) {
  // A size equal to the limit is allowed. An unknown size, -1, passes both tests.
  if (limit > 0 && size > limit)
    return Capitalised(what) + " sul server è di " + Megabytes(size) + ", oltre il limite di " + Megabytes(limit) +
           ".\n\nIl download non è stato eseguito.";
  // The reserve is added to the size: a 100 MB proof needs 164 MB free.
  if (size >= 0 && available < static_cast<std::uintmax_t>(size + kFreeSpaceReserve))
    return "Spazio su disco insufficiente per scaricare " + what + ": servono " + Megabytes(size + kFreeSpaceReserve) +
           " liberi, ne restano " + Megabytes(static_cast<int64_t>(available)) +
           ".\n\nLiberare spazio sul disco e riprovare.";
  return std::nullopt;
}

std::optional<std::string> RefuseDownload(const std::string& what, int64_t size, int64_t limit,
                                          const std::filesystem::path& folder) {
  std::error_code ec;
  const auto space = std::filesystem::space(folder, ec);
  return RefuseDownload(what, size, limit, ec ? UINTMAX_MAX : space.available);
}

ReceiveLimit::ReceiveLimit(net::TServizioFTP& client, int64_t limit, net::FtpStatusHook next)
    : Client_(client), Limit_(limit), Next_(std::move(next)) {}

net::FtpStatusHook ReceiveLimit::Hook() {
  // The hook holds `this`, so the ReceiveLimit must outlive the transfer.
  return [this](net::FtpStatus reason, const std::string& value) {
    // A new connection restarts the count, so bytes from an earlier attempt are not added;
    // Exceeded_ stays set.
    if (reason == net::FtpStatus::Connected)
      Received_ = 0;
    else if (reason == net::FtpStatus::ReadCount)
      Received_ += std::stoll(value);
    // Exceeded_ lets Abort be called only once, though further events may still arrive.
    if (Limit_ > 0 && Received_ > Limit_ && !Exceeded_) {
      Exceeded_ = true;
      Client_.Abort();
    }
    if (Next_)
      Next_(reason, value);
  };
}

std::string ReceiveLimit::Message(const std::string& what) const {
  return Capitalised(what) + " inviato dal server supera il limite di " + Megabytes(Limit_) +
         ": il download è stato interrotto.";
}

} // namespace quorvi::customer
