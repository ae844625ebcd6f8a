#pragma once
// Progress of one download for a window's bar (0..1000, per mille of the file) and its
// status line "Stato: %sK di %sK". Fed by the FTP client's status hook.
#include "core/net/FtpClient.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quorvi::net {

// Per mille of `size`, rounded; 0 while the size is unknown (0 or less).
int ProgressPermille(int64_t bytes, int64_t size);
// "Stato: 1.500K di 3.000K": kilobytes by integer division, dots between thousands.
std::string ProgressStatus(int64_t bytes, int64_t size);

class DownloadProgress {
public:
  using Listener = std::function<void(int permille, const std::string& status)>;
  explicit DownloadProgress(Listener listener) : Listener_(std::move(listener)) {}

  // The remote size, once the server told it (-1 when it cannot).
  void SetSize(int64_t size) { Size_ = size; }
  // For TServizioFTP::SetStatusHook: the count restarts when the data connection opens.
  FtpStatusHook Hook();

private:
  Listener Listener_;
  int64_t Size_ = -1;
  int64_t Bytes_ = 0;
};

} // namespace quorvi::net
