#pragma once
// A studio server of its own for tests and benchmarks that need a tree of their own
// (tests/servers/studio_servers.py on a given folder). Stopped by the destructor.
#include "core/app/StudioSettings.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quorvi::test {

class LocalStudio {
public:
  LocalStudio(const std::filesystem::path& root, const std::string& servicePassword, bool ftpTls = false)
      : ServicePassword_(servicePassword) {
    const auto ready = root.parent_path() / (root.filename().string() + ".ready.json");
    std::vector<std::string> args = {"/usr/bin/python3",
                                     std::string(QUORVI_SOURCE_DIR) + "/tests/servers/studio_servers.py",
                                     "--root",
                                     root.string(),
                                     "--service-password",
                                     servicePassword,
                                     "--ready-file",
                                     ready.string()};
    if (ftpTls)
      args.push_back("--ftp-tls");
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&Pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
      throw std::runtime_error("cannot start studio_servers.py");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(ready)) {
      int status = 0;
      if (waitpid(Pid_, &status, WNOHANG) == Pid_) {
        Pid_ = -1;
        throw std::runtime_error("studio_servers.py ended at start");
      }
      if (std::chrono::steady_clock::now() > deadline) {
        Stop();
        throw std::runtime_error("studio_servers.py did not start");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(ready);
    const auto json = nlohmann::json::parse(in);
    FtpPort = json.at("ftp_port").get<int>();
    SmtpPort = json.at("smtp_port").get<int>();
    CaFile = json.at("ca_file").get<std::string>();
    ControlFile = json.at("control_file").get<std::string>();
  }
  ~LocalStudio() { Stop(); }
  LocalStudio(const LocalStudio&) = delete;
  LocalStudio& operator=(const LocalStudio&) = delete;

  int FtpPort = 0;
  int SmtpPort = 0;
  std::filesystem::path CaFile;
  std::filesystem::path ControlFile;

  // Client settings whose service account logs in here, with timeouts short enough for
  // a test.
  app::StudioSettings ClientSettings() const {
    app::StudioSettings settings;
    settings.DefaultServerHost = "127.0.0.1";
    settings.ServicePort = std::to_string(FtpPort);
    settings.ServicePassword = ServicePassword_;
    settings.ConnectTimeoutSeconds = 5;
    settings.StallTimeoutSeconds = 5;
    return settings;
  }

  // Replaces the failure switches of this server (tests/servers/README.md); the file is
  // replaced whole, as the server may read it at any moment.
  void SetSwitches(const nlohmann::json& switches) const {
    auto temporary = ControlFile;
    temporary += ".tmp";
    std::ofstream(temporary, std::ios::binary | std::ios::trunc) << switches.dump();
    std::filesystem::rename(temporary, ControlFile);
  }

private:
  // A stop request that lands while the server handles a command can be lost: ask
  // again, and end it for good after a while.
  void Stop() {
    if (Pid_ <= 0)
      return;
    int status = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
      if (attempt % 10 == 0)
        ::kill(Pid_, SIGTERM);
      if (::waitpid(Pid_, &status, WNOHANG) == Pid_) {
        Pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ::kill(Pid_, SIGKILL);
    ::waitpid(Pid_, &status, 0);
    Pid_ = -1;
  }

  std::string ServicePassword_;
  pid_t Pid_ = -1;
};

} // namespace quorvi::test
