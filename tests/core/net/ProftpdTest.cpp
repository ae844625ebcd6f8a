// The client against ProFTPD as Debian ships it, the server studios run: virtual users
// from an AuthUserFile, started here on 127.0.0.1 with its own configuration, with and
// without TLS, in passive mode.
#include "core/net/FtpClient.h"

#include "core/net/LoopbackSocket.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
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
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

// Handed to posix_spawn below, so that ProFTPD runs with the test's own environment.
extern char** environ;

using namespace quorvi;
using quorvi::test::TempDir;
namespace fs = std::filesystem;

namespace {

constexpr const char* kProftpd = "/usr/sbin/proftpd";

// Reads in binary, so the bytes compare exactly with what was written. A file that cannot be
// opened gives an empty string, which lets the server's log stand in a failure message even before
// it exists.
std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The size is also the seed: 3000 gives the same 3000 bytes in both passes and in every run, while
// files of other sizes get other contents. CR, LF and zero bytes can all occur, so a transfer that
// treated the file as text would show in the comparison.
std::string RandomBytes(size_t size) {
  std::mt19937 random(static_cast<unsigned>(size));
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(random());
  return bytes;
}

// Runs the command through the shell and collects its standard output. The exit status is not
// looked at: a command that cannot run shows as an empty result.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
      out.append(buffer, n);
    ::pclose(pipe);
  }
  // The line end has to go because the password hash is placed in the middle of a line of the
  // password file.
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
    out.pop_back();
  return out;
}

// The helper's socket is closed before the port is returned, since ProFTPD has to bind the same
// number itself.
int FreePort() {
  int port = 0;
  ::close(test::BindLoopback(port));
  return port;
}

// Makes a real TCP connection and drops it without a word. The constructor polls with it until the
// server listens, and the test asks once more before it goes on.
bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

struct Account {
  std::string User, Password;
};

// One ProFTPD in the foreground on a free port, stopped by the destructor. Both accounts
// log in at the tree's root, as the studio's server has them.
class Proftpd {
public:
  // Writes the password, group and configuration files into the run folder, which must exist
  // already, starts the server and waits until it accepts connections. A server that does not come
  // up is not reported from here, so the caller has to check Accepts(Port).
  Proftpd(const fs::path& run, const fs::path& tree, const std::vector<Account>& accounts, bool tls) {
    Port = FreePort();
    // The server runs under the account of the test itself, which owns the files it has to read.
    // The name is copied into a string because getpwuid returns a pointer to storage that later
    // calls may overwrite.
    const std::string user = ::getpwuid(::getuid())->pw_name;
    const std::string group = ::getgrgid(::getgid())->gr_name;
    {
      std::ofstream passwd(run / "ftpd.passwd");
      // One line in passwd format: name, hash, uid, gid, an empty comment, home and shell. The
      // virtual users share the test's own uid and gid and have the tree as home. The password
      // stands between single quotes in a shell command, so it must not contain one.
      for (const auto& account : accounts)
        passwd << account.User << ":" << Output("openssl passwd -6 '" + account.Password + "'") << ":" << ::getuid()
               << ":" << ::getgid() << "::" << tree.string() << ":/bin/false\n";
      std::ofstream(run / "ftpd.group") << group << ":x:" << ::getgid() << ":\n";
      passwd.close();
      // ProFTPD will not read a password file other users can read.
      fs::permissions(run / "ftpd.passwd", fs::perms::owner_read | fs::perms::owner_write);
    }
    std::ofstream conf(run / "proftpd.conf");
    // SocketBindTight with the loopback address keeps the server off the other interfaces.
    // RequireValidShell is off because the accounts have /bin/false, and RootLogin is on because
    // they carry uid 0 when the tests run as root. With mod_auth_file.c alone in AuthOrder, system
    // accounts cannot log in. The WRITE limit keeps the tree as the test made it.
    conf << "ServerType standalone\nServerName \"studio\"\nUseIPv6 off\n"
         << "DefaultAddress 127.0.0.1\nSocketBindTight on\nPort " << Port << "\n"
         << "User " << user << "\nGroup " << group << "\nRootLogin on\nRequireValidShell off\n"
         << "PidFile " << (run / "proftpd.pid").string() << "\n"
         << "ScoreboardFile " << (run / "proftpd.scoreboard").string() << "\n"
         << "DelayTable " << (run / "proftpd.delay").string() << "\n"
         << "SystemLog " << (run / "proftpd.log").string() << "\nWtmpLog off\nTransferLog NONE\n"
         << "UseReverseDNS off\nAuthOrder mod_auth_file.c\n"
         << "AuthUserFile " << (run / "ftpd.passwd").string() << "\n"
         << "AuthGroupFile " << (run / "ftpd.group").string() << "\n"
         << "<Limit WRITE>\n  DenyAll\n</Limit>\n";
    if (tls) {
      // The adjacent literals and the source folder's macro are joined at compile time into one
      // Python command. It prints the paths of the certificates it made on one line, separated by
      // spaces.
      const std::string files = Output("/usr/bin/python3 -c 'import sys; sys.path.insert(0, \"" QUORVI_SOURCE_DIR
                                       "/tests/servers\"); import certificates; print(\" \".join("
                                       "certificates.make_certificates(\"" +
                                       run.string() + "\")))'");
      std::istringstream parts(files);
      // The order must match what the Python helper returns: CA, certificate, key. Extraction
      // splits at white space, so the run folder's path must not contain any.
      parts >> CaFile >> CertFile >> KeyFile;
      // TLSRequired refuses a session that stays in plain text. NoSessionReuseRequired lets a data
      // connection open without resuming the TLS session of the control connection.
      conf << "ModulePath /usr/lib/proftpd\nLoadModule mod_tls.c\nTLSEngine on\nTLSRequired on\n"
           << "TLSProtocol TLSv1.2 TLSv1.3\nTLSVerifyClient off\nTLSOptions NoSessionReuseRequired\n"
           << "TLSECCertificateFile " << CertFile << "\nTLSECCertificateKeyFile " << KeyFile << "\n"
           << "TLSLog " << (run / "tls.log").string() << "\n";
    }
    // Writes the buffered text out. The server reads the file as soon as it is spawned and would
    // otherwise find it incomplete.
    conf.close();
    const std::string confPath = (run / "proftpd.conf").string();
    // With -n the server stays in the foreground, so the spawned pid is the server itself and can
    // be waited for and signalled.
    std::vector<std::string> args = {kProftpd, "-n", "-q", "-c", confPath};
    // The pointers lead into the strings of args, which must not change until the spawn is done.
    // The list ends with the null pointer that exec expects.
    std::vector<char*> argv;
    for (auto& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    // The result is an error number, zero on success. After a failure the pid has no defined
    // value, so it is set back to "no process".
    if (::posix_spawn(&Pid_, kProftpd, nullptr, nullptr, argv.data(), environ) != 0)
      Pid_ = -1;
    // Up to 100 rounds of 50 ms, about five seconds. The loop ends early once a connection
    // succeeds or the process is gone.
    for (int i = 0; i < 100 && Pid_ > 0 && !Accepts(Port); ++i) {
      int status = 0;
      // WNOHANG looks without blocking. A match also reaps the child, after which the pid may be
      // given to another process, so it must be forgotten here.
      if (::waitpid(Pid_, &status, WNOHANG) == Pid_)
        Pid_ = -1; // it refused its configuration: the log says why
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    Log = run / "proftpd.log";
  }
  ~Proftpd() {
    // This guard matters: kill with -1 would signal every process the test may signal, and with 0
    // its own process group.
    if (Pid_ <= 0)
      return;
    ::kill(Pid_, SIGTERM);
    // Waits until the server has really ended, so that it no longer uses the run folder when the
    // temporary directory is removed.
    int status = 0;
    ::waitpid(Pid_, &status, 0);
  }
  // A copy would hold the same pid and stop the server a second time.
  Proftpd(const Proftpd&) = delete;
  Proftpd& operator=(const Proftpd&) = delete;

  int Port = 0;
  // Filled in the TLS pass and left empty in the plain one.
  std::string CaFile, CertFile, KeyFile;
  fs::path Log;

private:
  // Above zero while there is a child to stop, -1 otherwise.
  pid_t Pid_ = -1;
};

// Runs the same session twice, against a plain server and against one that demands TLS. Both serve
// one tree, so any difference comes from the connection.
TEST(Proftpd, BothAccountsListSizeAndDownloadWithAndWithoutTls) {
  if (!fs::exists(kProftpd))
    GTEST_SKIP() << "ProFTPD is not installed (Debian package proftpd-core)";
  // Declared before the servers and so destroyed after them: they stop before their files go.
  TempDir dir;
  const fs::path tree = dir / "studio";
  const fs::path service = tree / "scuole" / "rodari" / "SRV00001";
  fs::create_directories(tree / "quorvi");
  fs::create_directories(service);
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // server lists it.
  std::ofstream(tree / "quorvi" / "QVSCUOLA001.dat", std::ios::binary) << RandomBytes(3000);
  std::ofstream(service / "Preview.qrv", std::ios::binary) << RandomBytes(300000);
  std::ofstream(service / "00001.JPG", std::ios::binary) << RandomBytes(120000);
  std::ofstream(service / "00002.JPG", std::ios::binary) << RandomBytes(90000);
  const Account serviceAccount{"quorvi", "servizio-prova"};
  const Account identityAccount{"qvscuola", "identita-prova"};

  for (const bool tls : {false, true}) {
    SCOPED_TRACE(tls ? "TLS" : "plain");
    // A folder for each pass keeps the configuration, logs and downloads of the two servers apart.
    const fs::path run = dir / (tls ? "run-tls" : "run");
    fs::create_directories(run);
    Proftpd server(run, tree, {serviceAccount, identityAccount}, tls);
    ASSERT_TRUE(Accepts(server.Port)) << ReadFile(server.Log);

    net::FtpOptions options;
    options.ConnectTimeoutSeconds = 5;
    options.StallTimeoutSeconds = 5;
    options.MetadataTimeoutSeconds = 10;
    options.Tls = tls;
    options.CaBundle = server.CaFile;
    net::FtpEndpoint endpoint;
    // Both reach the same loopback address. The TLS pass connects by name, which is what a
    // certificate is checked against.
    endpoint.Host = tls ? "localhost" : "127.0.0.1";
    endpoint.Port = std::to_string(server.Port);

    // The service account on the shared area.
    net::TServizioFTP shared(options);
    endpoint.User = serviceAccount.User;
    endpoint.Password = serviceAccount.Password;
    shared.SetEndpoint(endpoint);
    ASSERT_TRUE(shared.Login()) << shared.LastError() << "\n" << ReadFile(server.Log);
    // Guards against a TLS pass that succeeds in plain text, and the reverse.
    EXPECT_EQ(shared.IsTlsControl(), tls);
    const auto area = shared.List("quorvi");
    ASSERT_TRUE(area) << shared.LastError();
    ASSERT_EQ(area->size(), 1u);
    EXPECT_EQ(area->front().Name, "QVSCUOLA001.dat");
    EXPECT_EQ(area->front().Size, 3000);
    EXPECT_EQ(shared.FileSize("quorvi/QVSCUOLA001.dat"), 3000);
    // The download goes to the run folder, outside the served tree, so the listing in the second
    // pass still finds one file.
    const fs::path identityFile = run / "QVSCUOLA001.dat";
    ASSERT_TRUE(shared.RetrieveFile("quorvi/QVSCUOLA001.dat", identityFile)) << shared.LastError();
    EXPECT_EQ(ReadFile(identityFile), ReadFile(tree / "quorvi" / "QVSCUOLA001.dat"));
    shared.Logout();

    // The identity account: its folder, the service's listing, the preview package and
    // a proof fetched on demand.
    net::TServizioFTP identity(options);
    // Host and port stay as they are; only the account changes.
    endpoint.User = identityAccount.User;
    endpoint.Password = identityAccount.Password;
    identity.SetEndpoint(endpoint);
    ASSERT_TRUE(identity.Login()) << identity.LastError();
    // The names that follow are relative to this folder.
    ASSERT_TRUE(identity.ChangeWorkingDir("scuole/rodari")) << identity.LastError();
    const auto proofs = identity.List("SRV00001");
    ASSERT_TRUE(proofs) << identity.LastError();
    // A map makes the comparison independent of the order in which the server lists the files. A
    // missing or extra name fails as well as a wrong size.
    std::map<std::string, int64_t> sizes;
    for (const auto& item : *proofs)
      sizes[item.Name] = item.Size;
    EXPECT_EQ(sizes,
              (std::map<std::string, int64_t>{{"00001.JPG", 120000}, {"00002.JPG", 90000}, {"Preview.qrv", 300000}}));
    EXPECT_EQ(identity.FileSize("SRV00001/Preview.qrv"), 300000);
    const fs::path preview = run / "Preview.qrv";
    ASSERT_TRUE(identity.RetrieveFile("SRV00001/Preview.qrv", preview)) << identity.LastError();
    EXPECT_EQ(ReadFile(preview), ReadFile(service / "Preview.qrv"));
    const auto proof = identity.Retrieve("SRV00001/00001.JPG");
    ASSERT_TRUE(proof) << identity.LastError();
    EXPECT_EQ(std::string(proof->begin(), proof->end()), ReadFile(service / "00001.JPG"));
    // The control connection must still answer after several transfers.
    EXPECT_TRUE(identity.NoOp()) << identity.LastError();
    identity.Logout();

    // A wrong password is refused.
    endpoint.Password += "x";
    net::TServizioFTP refused(options);
    refused.SetEndpoint(endpoint);
    EXPECT_FALSE(refused.Login());
  }
}

} // namespace
