#include "core/net/UpdateProgress.h"

#include <algorithm>
#include <cmath>

namespace quorvi::net {
namespace {

std::string Thousands(int64_t value) {
  std::string digits = std::to_string(value < 0 ? 0 : value);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), ".");
  return digits;
}

} // namespace

int ProgressPermille(int64_t bytes, int64_t size) {
  if (size <= 0)
    return 0;
  const double permille = std::round(static_cast<double>(bytes) / static_cast<double>(size) * 1000.0);
  return static_cast<int>(std::clamp(permille, 0.0, 1000.0));
}

std::string ProgressStatus(int64_t bytes, int64_t size) {
  return "Stato: " + Thousands(bytes / 1024) + "K di " + Thousands(size / 1024) + "K";
}

FtpStatusHook DownloadProgress::Hook() {
  return [this](FtpStatus reason, const std::string& value) {
    if (reason == FtpStatus::Connected) {
      Bytes_ = 0;
      if (!value.empty())
        Size_ = std::stoll(value); // the server's answer to SIZE, also for a linked file
    } else if (reason == FtpStatus::ReadCount) {
      Bytes_ += std::stoll(value);
    } else {
      return;
    }
    if (Listener_)
      Listener_(ProgressPermille(Bytes_, Size_), ProgressStatus(Bytes_, Size_));
  };
}

} // namespace quorvi::net
