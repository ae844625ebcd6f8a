#pragma once
// What the identity and service operations give back to their windows: the progress of
// a running download, and whether an operation succeeded with the message to show
// when it did not.
#include "core/net/FtpClient.h"

#include <functional>
#include <string>

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::customer {

struct TransferHooks {
  std::function<void(bool visible)> OnProgressShown;
  // 0..1000 and "Stato: %sK di %sK"; the window also lets pending events run here.
  std::function<void(int permille, const std::string& status)> OnProgress;
  // Asked while a transfer runs, also while the server is silent (the window lets
  // pending events run here too); true cancels it.
  net::FtpCancelCheck CancelRequested;
};

struct Outcome {
  bool Ok = false;
  std::string Error; // empty for the failures the program reports without a message
  explicit operator bool() const { return Ok; }
};

// The identity's own account on the studio's server (SERVER/Config of the settings).
net::FtpEndpoint IdentityEndpoint(const app::AppContext& context, bool passive);

} // namespace quorvi::customer
