#include "core/customer/ProofOnDemand.h"

#include "core/app/AppContext.h"
#include "core/customer/Transfers.h"
#include "core/files/Zlib.h"

namespace quorvi::customer {

ServerConnection ConnectServer(net::TServizioFTP& client, const app::AppContext& c) {
  client.SetEndpoint(IdentityEndpoint(c, c.ServerConfig.Passive != 0));
  ServerConnection connection;
  connection.LoggedIn = client.Login();
  if (!connection.LoggedIn)
    return connection;
  if (client.IsTlsControl()) {
    connection.StatusText = "Connessione SSL/TLS";
    if (client.IsTlsData())
      connection.StatusText += " - Anche Dati";
  }
  if (client.ChangeWorkingDir(c.ActiveIdentity.ServerFolder))
    connection.StatusText += " - NewDir: " + c.ActiveIdentity.ServerFolder;
  return connection;
}

std::optional<std::vector<uint8_t>> FetchProofImage(net::TServizioFTP& client, const app::AppContext& c,
                                                    const files::ProofDescriptor& proof) {
  bool connected = client.IsLoggedIn() && client.NoOp();
  for (int attempt = 0; !connected && attempt < kConnectAttempts; ++attempt)
    connected = ConnectServer(client, c).LoggedIn;
  if (!connected)
    return std::nullopt;
  const auto jpeg = client.Retrieve(proof.Origine());
  if (!jpeg || jpeg->empty())
    return std::nullopt;
  return files::Deflate(*jpeg, 9);
}

std::string ProofCounterText(const std::string& numero, int position, int count) {
  return "Foto: " + numero + "  - (" + std::to_string(position) + " di " + std::to_string(count) + ")";
}

} // namespace quorvi::customer
