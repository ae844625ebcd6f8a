#pragma once
// The local studio servers that the CTest fixture `studio_servers` runs for this build
// tree (tests/servers/): where they listen, the CA that signs their certificate, the
// studio tree they serve, the folder of received mails and the failure switches.
//
// Sharing: every test that runs at the same time talks to the same servers. The first
// Get() of a process takes a shared lock on the switches for the life of the process;
// SetSwitches takes the lock alone (waiting for the other test processes to end) and
// ResetSwitches shares it again. Set switches from the test process itself, never from
// a child process it waits for. Use from the test's main thread.
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace quorvi::test {

// One mail as the SMTP server stored it: the bytes received, and the envelope
// (mail_from, rcpt_tos, auth_user, size).
struct StoredMail {
  std::filesystem::path File;
  std::string Content;
  nlohmann::json Envelope;
};

class StudioServers {
public:
  static StudioServers& Get() {
    static StudioServers servers(JsonFile());
    return servers;
  }

  // QUORVI_STUDIO_SERVERS_JSON names servers started apart from this build's fixture
  // (studio_fixture.py start --json FILE ...), so test runs need not share them.
  static std::filesystem::path JsonFile() {
    if (const char* file = std::getenv("QUORVI_STUDIO_SERVERS_JSON"); file && *file)
      return file;
    return std::filesystem::path(QUORVI_BINARY_DIR) / "studio-servers.json";
  }

  const std::string& Host() const { return Host_; } // 127.0.0.1
  int FtpPort() const { return FtpPort_; }
  int SmtpPort() const { return SmtpPort_; }
  const std::filesystem::path& CaFile() const { return CaFile_; }
  const std::filesystem::path& MailDir() const { return MailDir_; }
  const std::filesystem::path& ControlFile() const { return ControlFile_; }
  // The studio tree served: quorvi/ with the identity files, the identity folders.
  const std::filesystem::path& Root() const { return Root_; }
  // A studio.ini pointing a client at these servers, with the accounts and CA bundle;
  // read it with LoadStudioSettings(ClientIni().parent_path(), {}).
  const std::filesystem::path& ClientIni() const { return ClientIni_; }

  // Replaces all switches, e.g. {{"smtp_refuse_data", true}}; the names are listed in
  // tests/servers/README.md. The switches stay with this process until ResetSwitches.
  void SetSwitches(const nlohmann::json& switches) {
    Lock(LOCK_EX);
    WriteControl(switches);
  }

  void ResetSwitches() {
    WriteControl(nlohmann::json::object());
    Lock(LOCK_SH);
  }

  // The stored mails whose content holds `needle`, waiting up to `timeout` for one.
  std::vector<StoredMail> WaitForMails(std::string_view needle,
                                       std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      std::vector<StoredMail> found;
      for (const auto& entry : std::filesystem::directory_iterator(MailDir_)) {
        if (entry.path().extension() != ".eml")
          continue;
        StoredMail mail{entry.path(), ReadAll(entry.path()), {}};
        if (mail.Content.find(needle) == std::string::npos)
          continue;
        auto envelope = entry.path();
        mail.Envelope = nlohmann::json::parse(ReadAll(envelope.replace_extension(".json")));
        found.push_back(std::move(mail));
      }
      if (!found.empty() || std::chrono::steady_clock::now() >= deadline)
        return found;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  StudioServers(const StudioServers&) = delete;
  StudioServers& operator=(const StudioServers&) = delete;
  ~StudioServers() {
    if (LockFd_ >= 0)
      ::close(LockFd_);
  }

private:
  explicit StudioServers(const std::filesystem::path& jsonFile) {
    if (!std::filesystem::exists(jsonFile))
      throw std::runtime_error(jsonFile.string() +
                               " is missing: the studio servers run only inside the ctest fixture studio_servers");
    const auto ready = nlohmann::json::parse(ReadAll(jsonFile));
    Host_ = ready.at("host").get<std::string>();
    FtpPort_ = ready.at("ftp_port").get<int>();
    SmtpPort_ = ready.at("smtp_port").get<int>();
    CaFile_ = ready.at("ca_file").get<std::string>();
    MailDir_ = ready.at("mail_dir").get<std::string>();
    ControlFile_ = ready.at("control_file").get<std::string>();
    Root_ = ready.at("root").get<std::string>();
    ClientIni_ = ready.value("client_ini", std::string());
    const auto lockFile = ControlFile_.string() + ".lock";
    LockFd_ = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (LockFd_ < 0)
      throw std::system_error(errno, std::generic_category(), lockFile);
    Lock(LOCK_SH);
  }

  void Lock(int mode) {
    while (::flock(LockFd_, mode) != 0)
      if (errno != EINTR)
        throw std::system_error(errno, std::generic_category(), "flock " + ControlFile_.string());
  }

  // The servers read the file on every event: it is replaced whole, never rewritten.
  void WriteControl(const nlohmann::json& switches) {
    auto temporary = ControlFile_;
    temporary += ".tmp-" + std::to_string(::getpid());
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      out << switches.dump();
      if (!out.flush())
        throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, ControlFile_);
  }

  static std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
      throw std::runtime_error("cannot read " + file.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string Host_;
  int FtpPort_ = 0;
  int SmtpPort_ = 0;
  std::filesystem::path CaFile_, MailDir_, ControlFile_, Root_, ClientIni_;
  int LockFd_ = -1;
};

// Failure switches for one scope: set on construction, all off again on destruction.
class FailureSwitches {
public:
  explicit FailureSwitches(const nlohmann::json& switches) { StudioServers::Get().SetSwitches(switches); }
  ~FailureSwitches() { StudioServers::Get().ResetSwitches(); }
  FailureSwitches(const FailureSwitches&) = delete;
  FailureSwitches& operator=(const FailureSwitches&) = delete;
};

} // namespace quorvi::test
