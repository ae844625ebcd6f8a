/*
 * Fetches the full image of the proof on screen and stores it in its package. FetchCurrentProof
 * copies what identifies the proof, then runs the network half, directly or through a runner: it
 * takes a claim on the proof, looks whether the image has reached the disk meanwhile, and
 * otherwise calls FetchProofImage. That reuses the client's login or makes a new one with
 * ConnectServer, checks the size before and during the transfer, and returns the image compressed
 * only if it decodes. The result comes back through captured locals, and storing it waits until
 * the runner has returned.
 */
#include "core/customer/ProofOnDemand.h"

#include "core/app/AppContext.h"
#include "core/customer/DownloadLimits.h"
#include "core/files/Zlib.h"
#include "core/net/FtpTransfer.h"
#include "core/viewer/ProofClaims.h"
#include "core/viewer/ProviniManager.h"
#include "core/viewer/ScaledJpegReader.h"

namespace quorvi::customer {
namespace {

// The client's status hook for one transfer, cleared again however it ends.
class HookScope {
public:
  HookScope(net::TServizioFTP& client, net::FtpStatusHook hook) : Client_(client) {
    Client_.SetStatusHook(std::move(hook));
  }
  ~HookScope() { Client_.SetStatusHook({}); }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;

private:
  net::TServizioFTP& Client_;
};

std::string ProofWhat(const files::ProofDescriptor& proof) {
  return "il provino " + proof.Nome;
}

} // namespace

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
  // A folder that cannot be entered leaves LoggedIn true; the text merely lacks its NewDir part.
  if (client.ChangeWorkingDir(c.ActiveIdentity.ServerFolder))
    connection.StatusText += " - NewDir: " + c.ActiveIdentity.ServerFolder;
  return connection;
}

// The decoded picture is dropped: what counts is whether the decoder throws, and its reason ends
// the message.
std::optional<std::string> ProofImageError(std::span<const uint8_t> jpeg, const std::string& nome) {
  try {
    // The smallest DCT scale still reads every coefficient of the file, at an eighth
    // of the cost of showing it.
    viewer::ScaledJpegReader{1, 1}.Decode(jpeg);
    return std::nullopt;
  } catch (const std::exception& e) {
    return "Il provino " + nome +
           " ricevuto dal server non è un'immagine valida e non è stato salvato.\n\n"
           "Verrà richiesto di nuovo la prossima volta che lo si apre.\n\nDettaglio: " +
           e.what();
  }
}

ProofFetch FetchProofImage(net::TServizioFTP& client, const app::AppContext& c, const files::ProofDescriptor& proof,
                           const net::FtpStatusHook& progress) {
  // An earlier login may have gone stale, so NoOp asks the server before it is reused. Without an
  // answer up to 4 logins follow, attempts 0 to 3, and a cancel ends them early.
  bool connected = client.IsLoggedIn() && client.NoOp();
  for (int attempt = 0; !connected && !client.WasCancelled() && attempt < kConnectAttempts; ++attempt)
    connected = ConnectServer(client, c).LoggedIn;
  if (!connected)
    return {std::nullopt, client.ServerRequiresTls() ? net::kServerRequiresTls : ""};
  const int64_t limit = ProofLimit(c.Settings);
  const int64_t size = client.FileSize(proof.Origine());
  if (auto refusal = RefuseDownload(ProofWhat(proof), size, limit, c.ProofsFolder))
    return {std::nullopt, *refusal};
  ReceiveLimit receiving(client, limit, progress);
  std::optional<std::vector<uint8_t>> jpeg;
  {
    // The hook lasts for Retrieve alone, while receiving outlives it and can still be asked about
    // the limit.
    HookScope hook(client, receiving.Hook());
    jpeg = client.Retrieve(proof.Origine(), size);
  }
  // Asked before the missing data, so a transfer over the limit ends with its message and not with
  // the silent failure below.
  if (receiving.Exceeded())
    return {std::nullopt, receiving.Message(ProofWhat(proof))};
  if (!jpeg)
    return {};
  if (auto damage = ProofImageError(*jpeg, proof.Nome))
    return {std::nullopt, *damage};
  return {files::Deflate(*jpeg, 9), {}};
}

Outcome FetchCurrentProof(net::TServizioFTP& client, const app::AppContext& c, viewer::TProviniManager& manager,
                          const net::FtpStatusHook& progress, const FetchRunner& runner,
                          const std::function<bool()>& giveUp) {
  viewer::TInfoProvino* current = manager.Current();
  if (!current)
    return {};
  try {
    ProofFetch fetched;
    // Copied before the runner starts, so the fetch does not read the current proof from another
    // thread.
    const files::ProofDescriptor descriptor = current->Descriptor();
    const std::string numero = current->Numero();
    // Declared outside the lambda so that the claim outlives the network half and still exists
    // while StoreImage writes.
    std::optional<viewer::ProofClaim> claim;
    bool storedMeanwhile = false;
    const auto fetch = [&] {
      claim = viewer::ProofClaim::Take(manager.Path(), numero, giveUp);
      if (!claim)
        return;
      // Looked up only once the claim is there, since the wait for it may have ended because the
      // image was stored.
      storedMeanwhile = viewer::ImageStoredOnDisk(manager.Path(), numero);
      if (!storedMeanwhile)
        fetched = FetchProofImage(client, c, descriptor, progress);
    };
    // The lambda writes to locals by reference and they are read right below, so a runner must not
    // return before the fetch has ended.
    if (runner)
      runner(fetch);
    else
      fetch();
    if (!claim)
      return {};
    if (storedMeanwhile) {
      // The package says so already; only this list did not know.
      current->SetImageOn(true);
      return {true, {}};
    }
    if (!fetched.Stream)
      return {false, fetched.Error};
    if (!manager.StoreImage(*fetched.Stream))
      return {false, "Il provino " + current->Nome() +
                         " non si può salvare: il disco non accetta altri dati.\n\nLiberare spazio e riprovare."};
    return {true, {}};
  } catch (const std::exception& e) {
    return {false, "Il provino " + current->Nome() + " non si può salvare nel pacchetto dei provini (" + e.what() +
                       ").\n\nSe il problema si ripete, riscaricare il servizio."};
  }
}

} // namespace quorvi::customer
