/*
 * Turns byte counts into the bar position and status text passed to the listener on every count.
 */
#include "core/net/UpdateProgress.h"

#include <algorithm>
#include <cmath>

namespace quorvi::net {
namespace {

std::string Thousands(int64_t value) {
  std::string digits = std::to_string(value < 0 ? 0 : value);
  // Works from the right so that earlier dots do not shift later positions: 1234567 becomes
  // 1234.567, then 1.234.567.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<size_t>(at), ".");
  return digits;
}

} // namespace

int ProgressPermille(int64_t bytes, int64_t size) {
  if (size <= 0)
    return 0;
  const double permille = std::round(static_cast<double>(bytes) / static_cast<double>(size) * 1000.0);
  // More bytes than the announced size still give 1000.
  return static_cast<int>(std::clamp(permille, 0.0, 1000.0));
}

std::string ProgressStatus(int64_t bytes, int64_t size) {
  return "Stato: " + Thousands(bytes / 1024) + "K di " + Thousands(size / 1024) + "K";
}

void DownloadProgress::Bytes(int64_t done) {
  if (Listener_)
    Listener_(ProgressPermille(done, Size_), ProgressStatus(done, Size_));
}

} // namespace quorvi::net
