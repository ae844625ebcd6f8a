// Download throughput of a 200 MB file from the local studio's FTP server: our client
// (TServizioFTP::RetrieveFile, written beside the target, synced and renamed) against
// the curl command line tool on the same file, same server, same run.
#include "core/net/FtpClient.h"

#include "core/net/LocalStudio.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int64_t kFileSize = 200LL * 1024 * 1024;
constexpr int kRounds = 5;
constexpr const char* kPassword = "bench-secret";

void MakeFile(const fs::path& file) {
  std::vector<char> block(1 << 20);
  std::mt19937_64 random(42);
  for (size_t i = 0; i < block.size(); i += 8) {
    const uint64_t v = random();
    std::copy_n(reinterpret_cast<const char*>(&v), 8, block.data() + i);
  }
  std::ofstream out(file, std::ios::binary);
  for (int64_t written = 0; written < kFileSize; written += static_cast<int64_t>(block.size())) {
    block[0] = static_cast<char>(written >> 20); // no two megabytes alike
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  }
}

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Ours(int port, const fs::path& target) {
  quorvi::net::TServizioFTP ftp;
  quorvi::net::FtpEndpoint endpoint;
  endpoint.Host = "127.0.0.1";
  endpoint.Port = std::to_string(port);
  endpoint.User = "quorvi";
  endpoint.Password = kPassword;
  ftp.SetEndpoint(endpoint);
  int64_t bytes = 0;
  ftp.SetStatusHook([&](quorvi::net::FtpStatus reason, const std::string& value) {
    if (reason == quorvi::net::FtpStatus::ReadCount)
      bytes += std::stoll(value);
  });
  const auto start = Clock::now();
  if (!ftp.Login() || !ftp.RetrieveFile("quorvi/big.bin", target) || bytes != kFileSize) {
    std::fprintf(stderr, "our download failed: %s\n", ftp.LastError().c_str());
    std::exit(1);
  }
  ftp.Logout();
  return Seconds(start);
}

double Curl(int port, const fs::path& target) {
  const std::string command = "curl -s -S --user quorvi:" + std::string(kPassword) + " -o '" + target.string() +
                              "' ftp://127.0.0.1:" + std::to_string(port) + "/quorvi/big.bin";
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0 || fs::file_size(target) != static_cast<uintmax_t>(kFileSize)) {
    std::fprintf(stderr, "curl failed\n");
    std::exit(1);
  }
  return Seconds(start);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

} // namespace

int main() {
  const fs::path work = fs::temp_directory_path() / ("quorvi-bench-ftp-" + std::to_string(::getpid()));
  const fs::path tree = work / "studio";
  fs::create_directories(tree / "quorvi");
  MakeFile(tree / "quorvi" / "big.bin");
  double oursMedian = 0, curlMedian = 0;
  {
    quorvi::test::LocalStudio studio(tree, kPassword);
    std::vector<double> ours, curl;
    for (int round = 0; round < kRounds; ++round) {
      // Alternate, so that neither side always meets a warm or a cold cache.
      const fs::path target = work / "download.bin";
      if (round % 2 == 0) {
        ours.push_back(Ours(studio.FtpPort, target));
        fs::remove(target);
        curl.push_back(Curl(studio.FtpPort, target));
      } else {
        curl.push_back(Curl(studio.FtpPort, target));
        fs::remove(target);
        ours.push_back(Ours(studio.FtpPort, target));
      }
      fs::remove(target);
    }
    oursMedian = Median(ours);
    curlMedian = Median(curl);
  }
  fs::remove_all(work);
  const double mb = static_cast<double>(kFileSize) / (1024 * 1024);
  std::printf("FTP download of %.0f MB from the local studio server, median of %d rounds\n", mb, kRounds);
  std::printf("  TServizioFTP::RetrieveFile  %8.1f MB/s  (%.2f s)\n", mb / oursMedian, oursMedian);
  std::printf("  curl command line tool      %8.1f MB/s  (%.2f s)\n", mb / curlMedian, curlMedian);
  std::printf("  ours / curl                 %8.2f\n", curlMedian / oursMedian);
  return 0;
}
