// A 200 MB service package downloaded from the local studio's FTP server as the customer
// meets it: customer::DownloadPreview inside the real download window (bar, status line,
// "Annulla"), check and index included, in a fresh process, offscreen and on an X display
// (an Xvfb of its own); against the curl command line tool fetching the same file from
// the same server, and against the FTP client call alone, all interleaved in each round.
//
//   bench_ftp [rounds, default 5]
#include "BenchLoad.h"
#include "PhotoPreviews.h"
#include "core/app/AppContext.h"
#include "core/customer/ServiceDownload.h"
#include "core/files/DataFile.h"
#include "core/files/Zlib.h"
#include "core/net/FtpClient.h"
#include "core/net/LocalStudio.h"
#include "core/viewer/PreviewFile.h"
#include "ui/services/DownPreview.h"

#include <QApplication>
#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace quorvi;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int64_t kPackageBytes = 200LL * 1024 * 1024;
constexpr const char* kPassword = "bench-secret";
// Relative to the customer's folder on the server; the full path there is
// quorvi/service/Preview.qrv, which the package's place in the tree and the two direct downloads
// must match.
constexpr const char* kRemote = "service/Preview.qrv";
// A share of speed, not of time: if curl takes 1.8 s, the window may take up to 2.0 s.
constexpr double kGoalShareOfCurl = 0.9;
constexpr int kDisplay = 87;

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A sound preview package of photo-like previews, as the studio publishes it.
void MakePackage(const fs::path& file, int argc, char** argv) {
  // The painter draws text and needs a QGuiApplication. It lives only as long as this function,
  // and is built after main has chosen the offscreen platform.
  QGuiApplication painter(argc, argv);
  std::vector<std::vector<uint8_t>> streams;
  for (const auto& jpeg : bench::PhotoPreviews(24, 1600))
    streams.push_back(files::Deflate(jpeg, 1));
  files::TDataFile package(file);
  int64_t written = 0;
  // Stops at the first record that reaches the target, headers counted, so the package ends less
  // than one record above kPackageBytes.
  for (int i = 1; written < kPackageBytes; ++i) {
    const auto& stream = streams[static_cast<size_t>(i) % streams.size()];
    char key[16];
    std::snprintf(key, sizeof key, "10042%05d", i);
    package.Write(viewer::kPreviewSection, key, stream.data(), stream.size());
    written += static_cast<int64_t>(files::kHeaderSize + stream.size());
  }
}

app::AppContext ClientContext(const fs::path& data, int port) {
  app::AppContext context;
  // The server's settings are filled in after InitContext, so they replace whatever it set.
  app::InitContext(context, data, {});
  context.ServerConfig.Host = "127.0.0.1";
  context.ServerConfig.Port = std::to_string(port);
  context.ServerConfig.User = "quorvi";
  context.ServerConfig.Password = kPassword;
  context.ServerConfig.Passive = 1;
  context.ActiveIdentity.ServerFolder = "quorvi";
  return context;
}

// One fresh process on the platform given: the package downloaded in the window.
int RunChild(const fs::path& data, int port) {
  // QApplication keeps references to argc and argv, so both are locals that outlive it.
  int argc = 1;
  char name[] = "bench_ftp";
  char* argv[] = {name, nullptr};
  // Drops Qt's own messages, which would otherwise mix with the figures.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
  QApplication application(argc, argv);
  // Each child starts from an empty data folder, so no round profits from a package or index left
  // by the one before.
  fs::remove_all(data);
  app::AppContext context = ClientContext(data, port);
  std::string error;
  // The clock starts after the application and the context are ready: process start-up isn't part
  // of the figure, but building the window is.
  const auto start = Clock::now();
  Clock::time_point began = start, received = start;
  const bool ok = ui::DownloadInWindow(nullptr, [&](const customer::TransferHooks& hooks) {
    began = Clock::now();
    customer::TransferHooks timed = hooks;
    // Wraps the window's own hook: it notes the time and passes the call on, so the bar still
    // moves. After the download, received holds the time of the last progress call, which is taken
    // as the end of the transfer.
    timed.OnProgress = [&](int permille, const std::string& status) {
      received = Clock::now();
      hooks.OnProgress(permille, status);
    };
    const customer::Outcome outcome = customer::DownloadPreview(context, kRemote, "10042Preview.qrv", timed);
    error = outcome.Error;
    return outcome.Ok;
  });
  // Read before the breakdown is printed and the context released, so neither counts.
  const double seconds = Seconds(start);
  std::fprintf(stderr, "    window up %.3f s, transfer %.3f s, check and the rest %.3f s\n",
               std::chrono::duration<double>(began - start).count(),
               std::chrono::duration<double>(received - began).count(),
               std::chrono::duration<double>(Clock::now() - received).count());
  app::ReleaseContext(context);
  fs::remove_all(data);
  if (!ok) {
    std::fprintf(stderr, "the download in the window failed: %s\n", error.c_str());
    return 1;
  }
  // The one line on stdout that SpawnChild looks for; the breakdown and errors go to stderr, so
  // the parent's parser doesn't meet them. Change the wording here and there together.
  std::printf("window %.4f\n", seconds);
  return 0;
}

// Runs this same program as a child and returns the seconds it reports. The platform and display
// are set in the command for that child alone. The result is -1 if the child can't be started,
// exits with an error or prints no "window" line; its other output is passed through.
double SpawnChild(const char* self, const fs::path& data, int port, const char* platform) {
  const std::string command = std::string("QT_QPA_PLATFORM=") + platform + " DISPLAY=:" + std::to_string(kDisplay) +
                              " '" + self + "' --child '" + data.string() + "' " + std::to_string(port);
  double seconds = -1;
  std::FILE* child = ::popen(command.c_str(), "r");
  if (!child)
    return -1;
  char line[256];
  while (std::fgets(line, sizeof line, child))
    if (std::sscanf(line, "window %lf", &seconds) != 1)
      std::fputs(line, stdout);
  return ::pclose(child) == 0 ? seconds : -1;
}

// The bare client as a reference: login, transfer and logout are timed, without a window, check or
// index. Deleting the file comes after the clock is read. A failure gives -1.
double ClientAlone(int port, const fs::path& target) {
  net::TServizioFTP ftp;
  net::FtpEndpoint endpoint;
  endpoint.Host = "127.0.0.1";
  endpoint.Port = std::to_string(port);
  endpoint.User = "quorvi";
  endpoint.Password = kPassword;
  ftp.SetEndpoint(endpoint);
  const auto start = Clock::now();
  const bool ok = ftp.Login() && ftp.RetrieveFile(std::string("quorvi/") + kRemote, target);
  ftp.Logout();
  const double seconds = Seconds(start);
  fs::remove(target);
  return ok ? seconds : -1;
}

// Times the whole command, so the start of the shell and of curl count against curl. The quotes
// keep a target path with spaces in one piece.
double Curl(int port, const fs::path& target) {
  const std::string command = "curl -s -S --user quorvi:" + std::string(kPassword) + " -o '" + target.string() +
                              "' ftp://127.0.0.1:" + std::to_string(port) + "/quorvi/" + kRemote;
  const auto start = Clock::now();
  const bool ok = std::system(command.c_str()) == 0;
  const double seconds = Seconds(start);
  fs::remove(target);
  return ok ? seconds : -1;
}

// An X server of the bench's own; stopped by the destructor.
class OwnXvfb {
public:
  // Starts the server and waits for its socket, since a client that comes earlier would be
  // refused. The wait is at most 100 steps of 50 ms, about 5 s; without a socket by then the
  // server is stopped and Running() is false.
  OwnXvfb() {
    const std::string display = ":" + std::to_string(kDisplay);
    std::vector<std::string> args = {"/usr/bin/Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"};
    // posix_spawn takes plain char pointers ending in a null; they point into args, which must
    // therefore stay unchanged until the call.
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    if (!fs::exists(args[0]) || posix_spawn(&Pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
      Pid_ = -1;
      return;
    }
    const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(kDisplay);
    for (int i = 0; i < 100 && !fs::exists(socket); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!fs::exists(socket))
      Stop();
  }
  ~OwnXvfb() { Stop(); }
  // A copy would hold the same process id and stop the server a second time.
  OwnXvfb(const OwnXvfb&) = delete;
  OwnXvfb& operator=(const OwnXvfb&) = delete;
  bool Running() const { return Pid_ > 0; }

private:
  // Ends the process and waits for it, so no zombie remains. Pid_ then goes to -1, which makes the
  // destructor's call harmless after a failed start.
  void Stop() {
    if (Pid_ > 0) {
      ::kill(Pid_, SIGTERM);
      ::waitpid(Pid_, nullptr, 0);
    }
    Pid_ = -1;
  }

  pid_t Pid_ = -1;
};

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  // An empty list gives -1; an even number of values gives the upper of the two middle ones.
  return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
  // Flushes after each line even when the output goes to a pipe or file, so progress shows as it
  // happens.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // The child branch comes first, before any package is made or X server started. The argument
  // order must match the command in SpawnChild.
  if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
    return RunChild(argv[2], std::atoi(argv[3]));
  // Text that isn't a number reads as 0 and is raised to 1 round.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  const fs::path work = fs::temp_directory_path() / ("quorvi-bench-ftp-" + std::to_string(::getpid()));
  const fs::path tree = work / "studio";
  fs::create_directories(tree / "quorvi" / "service");
  // Must be set before MakePackage creates its QGuiApplication, which reads it on construction;
  // this way the bench also works without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  MakePackage(tree / "quorvi" / kRemote, argc, argv);
  const double megabytes = static_cast<double>(fs::file_size(tree / "quorvi" / kRemote)) / (1024 * 1024);

  OwnXvfb xvfb;
  // The first text selects the measurement in the loop below, where a name other than the first
  // two is run as a child window. The second is the Qt platform, empty for the two ways without a
  // window.
  std::vector<std::pair<std::string, std::string>> ways = {
      {"curl", ""}, {"client call alone", ""}, {"window, offscreen", "offscreen"}};
  if (xvfb.Running())
    ways.push_back({"window, on Xvfb", "xcb"});
  else
    std::printf("no Xvfb here: the window is timed offscreen only\n");
  std::map<std::string, std::vector<double>> times;
  {
    // The server's scope ends before the folder it serves is removed.
    test::LocalStudio studio(tree, kPassword);
    std::printf("%.0f MB package, %d rounds %s\n", megabytes, rounds, bench::LoadTag().c_str());
    for (int round = 0; round < rounds; ++round) {
      // A different order every round, so that no way always follows another.
      std::rotate(ways.begin(), ways.begin() + 1, ways.end());
      for (const auto& [way, platform] : ways) {
        const double seconds = way == "curl" ? Curl(studio.FtpPort, work / "curl.bin")
                               : way == "client call alone"
                                   ? ClientAlone(studio.FtpPort, work / "client.bin")
                                   : SpawnChild(argv[0], work / "client", studio.FtpPort, platform.c_str());
        // One failure ends the bench, because medians over unequal numbers of rounds would not
        // compare.
        if (seconds < 0) {
          std::fprintf(stderr, "%s failed\n", way.c_str());
          return 1;
        }
        times[way].push_back(seconds);
        std::printf("  round %d, %-18s %.2f s %s\n", round + 1, way.c_str(), seconds, bench::LoadTag().c_str());
      }
    }
  }
  fs::remove_all(work);
  const double curl = Median(times["curl"]);
  for (const auto& [way, platform] : ways) {
    const double median = Median(times[way]);
    // Every way fetches the same bytes, so the ratio of times is the ratio of speeds: curl at 1.9
    // s and a window at 2.0 s give 0.95x. Curl's own line reads 1.00x.
    const double share = curl / median;
    std::printf("%-18s %7.1f MB/s (%.2f s), %.2fx curl's speed", way.c_str(), megabytes / median, median, share);
    // Only the window ways have a platform, and only they are held to the goal.
    if (!platform.empty())
      std::printf(" (goal %.1fx, %s)", kGoalShareOfCurl, share >= kGoalShareOfCurl ? "met" : "MISSED");
    std::printf(" %s\n", bench::LoadTag().c_str());
  }
  return 0;
}
