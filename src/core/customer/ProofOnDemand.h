#pragma once
// The main window's own connection to the studio's server on the identity account,
// and the full image of a proof fetched through it the first time the proof is shown.
#include "core/customer/Transfers.h"
#include "core/files/Records.h"
#include "core/net/FtpClient.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::viewer {
class TProviniManager;
}

namespace quorvi::customer {

inline constexpr int kConnectAttempts = 4;

struct ServerConnection {
  bool LoggedIn = false;
  std::string StatusText; // "Connessione SSL/TLS", " - Anche Dati", " - NewDir: " + folder
};

// Logs the client in with SERVER/Config of the context and enters the identity's
// folder (ConnectServer, also run for message 1124).
ServerConnection ConnectServer(net::TServizioFTP& client, const app::AppContext& context);

// The message for the user when a fetched proof is not an image the program can show
// (an error page, a file cut short, a size past the decoder's limits), else nullopt.
std::optional<std::string> ProofImageError(std::span<const uint8_t> jpeg, const std::string& nome);

struct ProofFetch {
  std::optional<std::vector<uint8_t>> Stream; // the zlib stream StoreImage takes
  std::string Error;                          // for the user; empty when only the server could not be reached
};

// The proof's image as the zlib stream the package stores. Nothing when the server
// cannot be reached after kConnectAttempts logins or the file cannot be read; nothing,
// with a message, for a proof larger than the settings allow or the free space of the
// proofs folder can hold, and for one that does not decode. `progress` sees the bytes
// arrive (on the client's status hook for this transfer only).
ProofFetch FetchProofImage(net::TServizioFTP& client, const app::AppContext& context,
                           const files::ProofDescriptor& proof, const net::FtpStatusHook& progress = {});

// Runs the network half of a fetch, e.g. on a worker thread; it may throw what the
// fetch threw. By default the fetch runs where it is called.
using FetchRunner = std::function<void(const std::function<void()>& fetch)>;

// The single view's fetch on demand: FetchProofImage of the manager's current proof
// (through `runner`: it touches only the client and reads the context), then stored in
// its package (ImageOn set) on the caller's thread. While the whole-service download
// fetches the same proof, it waits (inside `runner`) until `giveUp` says so or the proof
// is stored, and takes the stored image as it is. Never throws; Error is the message to
// show.
Outcome FetchCurrentProof(net::TServizioFTP& client, const app::AppContext& context, viewer::TProviniManager& manager,
                          const net::FtpStatusHook& progress = {}, const FetchRunner& runner = {},
                          const std::function<bool()>& giveUp = {});

} // namespace quorvi::customer
