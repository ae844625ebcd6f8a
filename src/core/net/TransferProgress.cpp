#include "core/net/TransferProgress.h"

#include <charconv>

namespace quorvi::net {
namespace {

int64_t Number(const std::string& text) {
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

} // namespace

FtpStatusHook FtpProgressHooks::StatusHook() {
  return [this](FtpStatus reason, const std::string& value) {
    if (reason == FtpStatus::Connected) {
      Done_ = 0;
      // A listed link gave its own length; the server's SIZE is what arrives.
      if (!value.empty())
        Progress_.Size(Number(value));
      Progress_.Bytes(0);
    } else if (reason == FtpStatus::ReadCount) {
      Done_ += Number(value);
      Progress_.Bytes(Done_);
    }
  };
}

FtpCancelCheck FtpProgressHooks::CancelCheck() {
  return [this] { return Progress_.CancelAsked(); };
}

} // namespace quorvi::net
