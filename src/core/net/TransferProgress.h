#pragma once
// What every transfer reports and asks, whichever window shows it: the size once known,
// the bytes so far, a status line, and whether the customer asked to stop. The FTP
// client's own hook and cancel check are turned into it by FtpProgressHooks.
//
// Threading: called on the thread that runs the transfer.
#include "core/net/FtpClient.h"

#include <cstdint>
#include <string>

namespace quorvi::net {

class TransferProgress {
public:
  virtual ~TransferProgress() = default;
  // The whole size in bytes; 0 while unknown.
  virtual void Size(int64_t bytes) = 0;
  // Bytes transferred so far; starts again at 0 with the next file.
  virtual void Bytes(int64_t done) = 0;
  virtual void Status(const std::string& text) = 0;
  // Also asked while the server is silent; true ends the transfer.
  virtual bool CancelAsked() = 0;
};

// The FTP client's status hook and cancel check for one progress: the server's SIZE
// when a data connection opens, the blocks added up.
class FtpProgressHooks {
public:
  explicit FtpProgressHooks(TransferProgress& progress) : Progress_(progress) {}
  FtpStatusHook StatusHook();
  FtpCancelCheck CancelCheck();

private:
  TransferProgress& Progress_;
  int64_t Done_ = 0;
};

// Sets the client's cancel check to the progress for its lifetime, then none.
class FtpCancelScope {
public:
  FtpCancelScope(TServizioFTP& client, FtpProgressHooks& hooks) : Client_(client) {
    Client_.SetCancelCheck(hooks.CancelCheck());
  }
  ~FtpCancelScope() { Client_.SetCancelCheck({}); }
  FtpCancelScope(const FtpCancelScope&) = delete;
  FtpCancelScope& operator=(const FtpCancelScope&) = delete;

private:
  TServizioFTP& Client_;
};

} // namespace quorvi::net
