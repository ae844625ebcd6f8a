#pragma once
// A real mail server for the mail tests: Exim as Debian builds it (scripts/setup unpacks
// it beside the system's own MTA), started on 127.0.0.1 with a configuration of its own:
// TLS from the first byte with a certificate of a throwaway CA, AUTH PLAIN and LOGIN
// against a table file of users and password hashes, and every recipient delivered into
// one maildir. Spool, logs and pid file lie in the folder given, so instances never
// meet. The destructor stops the server.
#include "support/DaemonTools.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quorvi::test {

struct MtaAccount {
  std::string User, Password;
};

class Exim {
public:
  static constexpr const char* kBinary = "/opt/quorvi-test-peers/exim4/usr/sbin/exim4";
  // The user the Debian binary gives up root for; its deliveries run as it too.
  static constexpr const char* kUser = "Debian-exim";

  struct Options {
    std::vector<MtaAccount> Accounts;
    // Host names and addresses of the server's certificate.
    std::vector<std::string> CertificateNames = {"localhost", "127.0.0.1"};
    int64_t SizeLimit = 10 * 1024 * 1024; // announced as SIZE
  };

  Exim(const std::filesystem::path& folder, const Options& options) : Folder_(folder) {
    namespace fs = std::filesystem;
    if (!fs::exists(kBinary)) {
      Problem_ = std::string(kBinary) + " is missing: scripts/setup unpacks Debian's exim4-daemon-light there";
      return;
    }
    const passwd* user = ::getpwnam(kUser);
    if (!user) {
      Problem_ = std::string("no user ") + kUser + ": scripts/setup makes it";
      return;
    }
    for (const char* dir : {"spool", "log", "Maildir"}) {
      fs::create_directories(folder / dir);
      OwnBy(folder / dir, *user);
    }
    MailDir_ = folder / "Maildir";
    if (!MakeCertificates(options.CertificateNames) || !WritePasswords(options.Accounts, *user))
      return;
    OwnBy(KeyFile_, *user);
    // A port found free can be taken before Exim binds it: then another.
    for (int attempt = 0; attempt < 3 && Pid_ <= 0; ++attempt) {
      Port_ = daemons::FreePort();
      WriteConfiguration(options);
      Start();
    }
  }

  ~Exim() {
    if (Pid_ <= 0)
      return;
    ::kill(Pid_, SIGTERM);
    int status = 0;
    ::waitpid(Pid_, &status, 0);
  }

  Exim(const Exim&) = delete;
  Exim& operator=(const Exim&) = delete;

  bool Running() const { return Pid_ > 0; }
  // Why it is not running, with its logs.
  std::string Problem() const { return Problem_ + "\n" + Logs(); }
  int Port() const { return Port_; }
  const std::string& CaFile() const { return CaFile_; }

  // The messages delivered so far, oldest first.
  std::vector<std::filesystem::path> Delivered() const {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(MailDir_ / "new", ec))
      if (entry.is_regular_file())
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  // The delivered messages once there are `count`, or all there are when the wait is over.
  std::vector<std::filesystem::path> WaitForDeliveries(size_t count, std::chrono::seconds wait) const {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    std::vector<std::filesystem::path> files = Delivered();
    while (files.size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      files = Delivered();
    }
    return files;
  }

  // mainlog, rejectlog and paniclog, and what the daemon wrote to its standard error.
  std::string Logs() const {
    std::string out;
    for (const char* name : {"log/mainlog", "log/rejectlog", "log/paniclog", "exim.err"})
      if (std::filesystem::exists(Folder_ / name))
        out += std::string("== ") + name + "\n" + daemons::ReadText(Folder_ / name);
    return out;
  }

private:
  static void OwnBy(const std::filesystem::path& path, const passwd& user) {
    if (::chown(path.c_str(), user.pw_uid, user.pw_gid) != 0)
      std::perror(path.c_str());
  }

  bool MakeCertificates(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names)
      list += (list.empty() ? "\"" : ", \"") + name + "\"";
    std::istringstream files(daemons::Output("/usr/bin/python3 -c 'import sys; sys.path.insert(0, \"" QUORVI_SOURCE_DIR
                                             "/tests/servers\"); import certificates; print(\" \".join("
                                             "certificates.make_certificates(\"" +
                                             Folder_.string() + "\", [" + list + "])))'"));
    files >> CaFile_ >> CertFile_ >> KeyFile_;
    if (KeyFile_.empty())
      Problem_ = "tests/servers/certificates.py made no certificate";
    return !KeyFile_.empty();
  }

  // "user: {crypt}hash" lines, the hashes SHA-512 crypt as `openssl passwd -6` makes them.
  bool WritePasswords(const std::vector<MtaAccount>& accounts, const passwd& user) {
    const std::filesystem::path plain = Folder_ / "password.txt";
    std::ofstream table(Folder_ / "passwd");
    for (const MtaAccount& account : accounts) {
      std::ofstream(plain, std::ios::binary | std::ios::trunc) << account.Password << "\n";
      const std::string hash = daemons::Output("openssl passwd -6 -in '" + plain.string() + "'");
      if (hash.rfind("$6$", 0) != 0) {
        Problem_ = "openssl passwd made no hash";
        return false;
      }
      table << account.User << ": {crypt}" << hash << "\n";
    }
    std::filesystem::remove(plain);
    table.close();
    OwnBy(Folder_ / "passwd", user);
    std::filesystem::permissions(Folder_ / "passwd", std::filesystem::perms::owner_read);
    return true;
  }

  void WriteConfiguration(const Options& options) {
    const std::string dir = Folder_.string();
    const std::string passwords = dir + "/passwd";
    std::ofstream conf(Folder_ / "exim.conf", std::ios::trunc);
    conf << "exim_path = " << kBinary << "\n"
         << "spool_directory = " << dir << "/spool\n"
         << "log_file_path = " << dir << "/log/%slog\n"
         << "primary_hostname = localhost\n"
         << "local_interfaces = 127.0.0.1\n"
         << "daemon_smtp_ports = " << Port_ << "\n"
         << "tls_on_connect_ports = " << Port_ << "\n"
         << "tls_certificate = " << CertFile_ << "\n"
         << "tls_privatekey = " << KeyFile_ << "\n"
         << "message_size_limit = " << options.SizeLimit << "\n"
         << "host_lookup =\nrfc1413_hosts =\nkeep_environment =\n"
         << "acl_smtp_rcpt = acl_rcpt\n"
         // Only an authenticated client may send, and to anyone: the studio's server.
         << "begin acl\nacl_rcpt:\n  accept authenticated = *\n  deny message = authentication required\n"
         << "begin routers\neveryone:\n  driver = accept\n  transport = maildir\n"
         << "begin transports\nmaildir:\n  driver = appendfile\n  directory = " << dir << "/Maildir\n"
         << "  maildir_format\n  create_directory\n  user = " << kUser << "\n  group = " << kUser << "\n"
         << "  return_path_add\n  envelope_to_add\n  delivery_date_add\n"
         << "begin authenticators\n"
         << "plain:\n  driver = plaintext\n  public_name = PLAIN\n  server_prompts = :\n"
         << "  server_condition = ${if crypteq{$auth3}{${lookup{$auth2}lsearch{" << passwords
         << "}{$value}fail}}}\n  server_set_id = $auth2\n"
         << "login:\n  driver = plaintext\n  public_name = LOGIN\n  server_prompts = <| Username: | Password:\n"
         << "  server_condition = ${if crypteq{$auth2}{${lookup{$auth1}lsearch{" << passwords
         << "}{$value}fail}}}\n  server_set_id = $auth1\n";
  }

  // The daemon in the foreground; running once its log says it listens.
  void Start() {
    namespace fs = std::filesystem;
    fs::remove(Folder_ / "log" / "mainlog");
    fs::remove(Folder_ / "log" / "paniclog");
    const std::string conf = (Folder_ / "exim.conf").string();
    const std::string pidFile = (Folder_ / "exim.pid").string();
    std::vector<std::string> args = {kBinary, "-C", conf, "-bdf", "-oP", pidFile};
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, (Folder_ / "exim.err").c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, kBinary, &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
      Problem_ = "exim could not be started";
      return;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        Problem_ = "exim stopped at start";
        return;
      }
      if (daemons::ReadText(Folder_ / "log" / "mainlog").find("daemon started") != std::string::npos) {
        Pid_ = pid;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Problem_ = "exim did not start listening in 30 s";
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
  }

  std::filesystem::path Folder_, MailDir_;
  std::string CaFile_, CertFile_, KeyFile_, Problem_;
  int Port_ = 0;
  pid_t Pid_ = -1;
};

} // namespace quorvi::test
