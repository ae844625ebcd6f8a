#pragma once
// The FTP servers studios run, as Debian ships them, started by a test or benchmark on
// 127.0.0.1 with a configuration of their own: ProFTPD and pure-ftpd, virtual users
// logging in at one tree's root, passive mode, with or without TLS. The destructor stops
// the server. A port of 0 picks a free one.
#include "support/DaemonTools.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace quorvi::test {

struct FtpAccount {
  std::string User, Password;
};

enum class FtpTls { Off, Offered, Required };

class FtpDaemon {
public:
  virtual ~FtpDaemon() { Stop(); }
  FtpDaemon(const FtpDaemon&) = delete;
  FtpDaemon& operator=(const FtpDaemon&) = delete;

  bool Running() const { return Pid_ > 0 && daemons::Accepts(Port); }
  std::string LogText() const { return daemons::ReadText(Log); }

  int Port = 0;
  std::string CaFile, CertFile, KeyFile;
  std::filesystem::path Log;

protected:
  FtpDaemon(const std::filesystem::path& run, int port) : Run_(run) {
    std::filesystem::create_directories(run);
    Port = port ? port : daemons::FreePort();
    Log = run / "server.log";
  }

  // A server started again in the same folder keeps its certificates.
  void MakeCertificates() {
    if (std::filesystem::exists(Run_ / "server.key")) {
      CaFile = (Run_ / "ca.pem").string();
      CertFile = (Run_ / "server.pem").string();
      KeyFile = (Run_ / "server.key").string();
      return;
    }
    const std::string files =
        daemons::Output("/usr/bin/python3 -c 'import sys; sys.path.insert(0, \"" QUORVI_SOURCE_DIR
                        "/tests/servers\"); import certificates; print(\" \".join(certificates.make_certificates(\"" +
                        Run_.string() + "\")))'");
    std::istringstream parts(files);
    parts >> CaFile >> CertFile >> KeyFile;
  }

  // Starts the server in the foreground, its output into Log, and waits for its port.
  void Start(std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, Log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&Pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
      Pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (Pid_ > 0 && !daemons::Accepts(Port) && std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(Pid_, &status, WNOHANG) == Pid_)
        Pid_ = -1; // it refused its configuration: the log says why
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  std::filesystem::path Run_;

private:
  void Stop() {
    if (Pid_ <= 0)
      return;
    ::kill(Pid_, SIGTERM);
    int status = 0;
    ::waitpid(Pid_, &status, 0);
    Pid_ = -1;
  }

  pid_t Pid_ = -1;
};

// ProFTPD with virtual users from an AuthUserFile, running as the current user. With
// TLS it requires it on both channels. Every command it receives goes to commands.log.
class Proftpd : public FtpDaemon {
public:
  static constexpr const char* kBinary = "/usr/sbin/proftpd";

  Proftpd(const std::filesystem::path& run, const std::filesystem::path& tree, const std::vector<FtpAccount>& accounts,
          FtpTls tls, int port = 0)
      : FtpDaemon(run, port) {
    const std::string user = ::getpwuid(::getuid())->pw_name;
    const std::string group = ::getgrgid(::getgid())->gr_name;
    {
      std::ofstream passwd(run / "ftpd.passwd");
      for (const auto& account : accounts)
        passwd << account.User << ":" << daemons::PasswordHash(account.Password) << ":" << ::getuid() << ":"
               << ::getgid() << "::" << tree.string() << ":/bin/false\n";
      std::ofstream(run / "ftpd.group") << group << ":x:" << ::getgid() << ":\n";
    }
    // ProFTPD will not read a password file other users can read.
    std::filesystem::permissions(run / "ftpd.passwd",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ofstream conf(run / "proftpd.conf");
    conf << "ServerType standalone\nServerName \"studio\"\nUseIPv6 off\n"
         << "DefaultAddress 127.0.0.1\nSocketBindTight on\nPort " << Port << "\n"
         << "User " << user << "\nGroup " << group << "\nRootLogin on\nRequireValidShell off\n"
         << "PidFile " << (run / "proftpd.pid").string() << "\n"
         << "ScoreboardFile " << (run / "proftpd.scoreboard").string() << "\n"
         << "DelayTable " << (run / "proftpd.delay").string() << "\n"
         << "SystemLog " << Log.string() << "\nWtmpLog off\nTransferLog NONE\n"
         << "UseReverseDNS off\nAuthOrder mod_auth_file.c\n"
         << "LogFormat commands \"%m %f\"\nExtendedLog " << (run / "commands.log").string() << " ALL commands\n"
         << "AuthUserFile " << (run / "ftpd.passwd").string() << "\n"
         << "AuthGroupFile " << (run / "ftpd.group").string() << "\n"
         << "<Limit WRITE>\n  DenyAll\n</Limit>\n";
    if (tls != FtpTls::Off) {
      MakeCertificates();
      conf << "ModulePath /usr/lib/proftpd\nLoadModule mod_tls.c\nTLSEngine on\n"
           << "TLSRequired " << (tls == FtpTls::Required ? "on" : "off") << "\n"
           << "TLSProtocol TLSv1.2 TLSv1.3\nTLSVerifyClient off\n"
           << "TLSECCertificateFile " << CertFile << "\nTLSECCertificateKeyFile " << KeyFile << "\n"
           << "TLSLog " << (run / "tls.log").string() << "\n";
    }
    conf.close();
    Start({kBinary, "-n", "-q", "-c", (run / "proftpd.conf").string()});
  }
};

// pure-ftpd with virtual users from a PureDB, chrooted into the tree. It runs them as
// "nobody", so the tree is made readable to all. It needs root to start.
class PureFtpd : public FtpDaemon {
public:
  // Debian installs one FTP server at a time: scripts/setup unpacks this one beside ProFTPD.
  static constexpr const char* kFolder = "/opt/quorvi-test-peers/pure-ftpd";
  static constexpr const char* kBinary = "/opt/quorvi-test-peers/pure-ftpd/usr/sbin/pure-ftpd";

  PureFtpd(const std::filesystem::path& run, const std::filesystem::path& tree, const std::vector<FtpAccount>& accounts,
           FtpTls tls, int port = 0)
      : FtpDaemon(run, port) {
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    {
      std::ofstream passwd(run / "pureftpd.passwd");
      for (const auto& account : accounts)
        passwd << account.User << ":" << daemons::PasswordHash(account.Password) << ":" << uid << ":" << gid
               << "::" << tree.string() << "/./::::::::::::\n";
    }
    daemons::Output(std::string(kFolder) + "/usr/bin/pure-pw mkdb '" + (run / "pureftpd.pdb").string() + "' -f '" +
                    (run / "pureftpd.passwd").string() + "' 2>&1");
    daemons::Output("chmod -R a+rX '" + tree.string() + "'");
    std::vector<std::string> args = {kBinary,
                                     "--bind",
                                     "127.0.0.1," + std::to_string(Port),
                                     "--login",
                                     "puredb:" + (run / "pureftpd.pdb").string(),
                                     "--noanonymous",
                                     "--chrooteveryone",
                                     "--dontresolve",
                                     "--ipv4only",
                                     "--prohibitdotfileswrite",
                                     "--tls",
                                     tls == FtpTls::Off       ? "0"
                                     : tls == FtpTls::Offered ? "1"
                                                              : "2"};
    if (tls != FtpTls::Off) {
      MakeCertificates();
      args.push_back("--certfile");
      args.push_back(CertFile + "," + KeyFile);
    }
    Start(std::move(args));
  }
};

} // namespace quorvi::test
