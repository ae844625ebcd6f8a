#pragma once
// The main window's own connection to the studio's server on the identity account,
// and the full image of a proof fetched through it the first time the proof is shown.
#include "core/files/Records.h"
#include "core/net/FtpClient.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorvi::app {
struct AppContext;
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

// The proof's image as the zlib stream the package stores (StoreImage), or nullopt when
// the server cannot be reached after kConnectAttempts logins or the file cannot be read.
// The client's status hook sees the bytes arrive.
std::optional<std::vector<uint8_t>> FetchProofImage(net::TServizioFTP& client, const app::AppContext& context,
                                                    const files::ProofDescriptor& proof);

// "Foto: %s  - (%d di %d)" of the single view's counter.
std::string ProofCounterText(const std::string& numero, int position, int count);

} // namespace quorvi::customer
