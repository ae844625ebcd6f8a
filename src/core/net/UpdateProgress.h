#pragma once
// Progress of one download for a window's bar (0..1000, per mille of the file) and its
// status line "Stato: %sK di %sK". Fed by the FTP client's status hook.
#include "core/net/FtpClient.h"
#include "core/net/TransferProgress.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quorvi::net {

// Per mille of `size`, rounded; 0 while the size is unknown (0 or less).
int ProgressPermille(int64_t bytes, int64_t size);
// "Stato: 1.500K di 3.000K": kilobytes by integer division, dots between thousands.
std::string ProgressStatus(int64_t bytes, int64_t size);

// A transfer's progress as the bar and status line show it; the blocks are added up by
// the FTP client's hook of FtpProgressHooks.
class DownloadProgress final : public TransferProgress {
public:
  using Listener = std::function<void(int permille, const std::string& status)>;
  explicit DownloadProgress(Listener listener) : Listener_(std::move(listener)) {}
  DownloadProgress(const DownloadProgress&) = delete;
  DownloadProgress& operator=(const DownloadProgress&) = delete;

  // The remote size, once the server told it (-1 when it cannot).
  void SetSize(int64_t size) { Size_ = size; }
  // For TServizioFTP::SetStatusHook: the count restarts when the data connection opens.
  FtpStatusHook Hook() { return Hooks_.StatusHook(); }

  void Size(int64_t bytes) override { Size_ = bytes; }
  void Bytes(int64_t done) override;
  void Status(const std::string&) override {}
  // Cancelling is the client's own check.
  bool CancelAsked() override { return false; }

private:
  Listener Listener_;
  FtpProgressHooks Hooks_{*this};
  int64_t Size_ = -1;
};

} // namespace quorvi::net
