// Proofs fetched one after the other on one login, and the one-shot downloads of
// start-up, and a service's preview package, from ProFTPD and pure-ftpd as Debian ships
// them, over plain FTP and over TLS: the figures are the time per file, and TLS's
// throughput as a share of plain's on the same server. One run is one round; bench/ftps_rounds interleaves the rounds
// of two builds.
//
//   bench_ftps [label]
#include "BenchLoad.h"
#include "core/net/FtpClient.h"
#include "core/net/FtpTransfer.h"
#include "support/FtpDaemons.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

using namespace quorvi;
namespace fs = std::filesystem;

namespace {

constexpr int kProofs = 24;
constexpr int kOneShots = 4;
constexpr size_t kProofBytes = 180 * 1024; // a proof of the grid's single view
constexpr size_t kPackageBytes = 32 << 20;

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A figure of -1 means it wasn't measured. Measure fills them in order and returns at the first
// failure, so the figures already taken are kept and the later ones stay at -1.
struct Figures {
  double PerProofMs = -1, PackageMs = -1, PerOneShotMs = -1;
};

Figures Measure(const test::FtpDaemon& server, bool tls, const fs::path& into) {
  net::FtpOptions options;
  options.Tls = tls;
  options.CaBundle = server.CaFile;
  net::FtpEndpoint endpoint;
  endpoint.Host = tls ? "localhost" : "127.0.0.1";
  endpoint.Port = std::to_string(server.Port);
  endpoint.User = "quorvi";
  endpoint.Password = "servizio-prova";
  Figures figures;

  net::TServizioFTP client(options);
  client.SetEndpoint(endpoint);
  if (!client.Login()) {
    std::fprintf(stderr, "login: %s\n", client.LastError().c_str());
    return figures;
  }
  // The clock starts after the login, so the time per proof covers the transfers and not the cost
  // of connecting.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kProofs; ++i) {
    const auto proof = client.Retrieve("proofs/" + std::to_string(10001 + i) + ".JPG");
    // The size is checked too, so a transfer cut short can't pass as a fast one.
    if (!proof || proof->size() != kProofBytes) {
      std::fprintf(stderr, "proof %d: %s\n", i, client.LastError().c_str());
      return figures;
    }
  }
  figures.PerProofMs = Seconds(start) * 1000 / kProofs;
  const auto package = std::chrono::steady_clock::now();
  // Unlike the proofs, which are received in memory, the package goes to a file, so writing it is
  // part of the time.
  if (!client.RetrieveFile("Preview.qrv", into / "Preview.qrv")) {
    std::fprintf(stderr, "package: %s\n", client.LastError().c_str());
    return figures;
  }
  figures.PackageMs = Seconds(package) * 1000;
  // The long session ends before the one-shots start, and logging out belongs to none of the
  // figures.
  client.Logout();

  const auto oneShots = std::chrono::steady_clock::now();
  // Each call is handed the endpoint and not the client above, so it doesn't use that login. All
  // write to the same local file.
  for (int i = 0; i < kOneShots; ++i)
    if (!net::FtpGet(endpoint, "quorvi/QV" + std::to_string(i) + ".dat", into / "identity.dat", options)) {
      std::fprintf(stderr, "one-shot %d failed\n", i);
      return figures;
    }
  figures.PerOneShotMs = Seconds(oneShots) * 1000 / kOneShots;
  return figures;
}

// Measures one kind of server, plain first and then TLS, and prints one line. Daemon must take
// these constructor arguments and convert to test::FtpDaemon. If it doesn't start, its log is
// shown and the other server still gets its turn.
template <class Daemon> void Round(const char* name, const fs::path& work, const std::string& label) {
  const fs::path tree = work / "tree";
  // TLS is offered and not demanded, so one running server answers both measurements. It lives
  // until the end of this function, so the two kinds don't run side by side.
  const Daemon server(work / name, tree, {{"quorvi", "servizio-prova"}}, test::FtpTls::Offered);
  if (!server.Running()) {
    std::fprintf(stderr, "%s did not start:\n%s\n", name, server.LogText().c_str());
    return;
  }
  const Figures plain = Measure(server, false, work);
  const Figures tls = Measure(server, true, work);
  // Time for the same bytes turned into a share of speed: plain 10 ms and TLS 12.5 ms give 0.80x.
  // A TLS figure that wasn't measured gives 0 instead of a negative share.
  const auto share = [](double plainMs, double tlsMs) { return tlsMs > 0 ? plainMs / tlsMs : 0; };
  std::printf("%-7s %-9s proof: plain %6.2f ms, tls %6.2f ms (%.2fx) | 32 MB package: plain %4.0f ms, tls %4.0f ms "
              "(%.2fx) | one-shot: plain %6.2f ms, tls %6.2f ms (%.2fx)  %s\n",
              label.c_str(), name, plain.PerProofMs, tls.PerProofMs, share(plain.PerProofMs, tls.PerProofMs),
              plain.PackageMs, tls.PackageMs, share(plain.PackageMs, tls.PackageMs), plain.PerOneShotMs,
              tls.PerOneShotMs, share(plain.PerOneShotMs, tls.PerOneShotMs), bench::LoadTag().c_str());
  // Shows the line before the next server starts, also when stdout is a pipe.
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
  const std::string label = argc > 1 ? argv[1] : "";
  const fs::path work = fs::temp_directory_path() / ("quorvi-bench-ftps-" + std::to_string(::getpid()));
  // An ofstream doesn't create folders, so both must exist before the files below are written.
  fs::create_directories(work / "tree" / "proofs");
  fs::create_directories(work / "tree" / "quorvi");
  // The fixed seed gives every run, and each of two builds compared, the same file contents.
  std::mt19937 random(7);
  std::string bytes(kProofBytes, '\0');
  // The names 10001.JPG to 10024.JPG are the ones Measure asks for, and the bytes are drawn anew
  // for each proof.
  for (int i = 0; i < kProofs; ++i) {
    for (char& c : bytes)
      c = static_cast<char>(random());
    std::ofstream(work / "tree" / "proofs" / (std::to_string(10001 + i) + ".JPG"), std::ios::binary) << bytes;
  }
  {
    std::ofstream package(work / "tree" / "Preview.qrv", std::ios::binary);
    // Written in whole blocks, so the file ends a little over 32 MB: 183 blocks of 184,320 bytes
    // are 33,730,560.
    for (size_t written = 0; written < kPackageBytes; written += bytes.size())
      package << bytes;
  }
  {
    std::ofstream package(work / "tree" / "Preview.qrv", std::ios::binary);
    for (size_t written = 0; written < kPackageBytes; written += bytes.size())
      package << bytes;
  }
  for (int i = 0; i < kOneShots; ++i)
    std::ofstream(work / "tree" / "quorvi" / ("QV" + std::to_string(i) + ".dat"), std::ios::binary)
        << bytes.substr(0, 4000);
  // "(0.80x)": TLS's throughput as a share of plain FTP's.
  Round<test::Proftpd>("proftpd", work, label);
  Round<test::PureFtpd>("pure-ftpd", work, label);
  std::error_code ec;
  // With an error code the removal doesn't throw, so a leftover file can't spoil a finished run.
  fs::remove_all(work, ec);
  return 0;
}
