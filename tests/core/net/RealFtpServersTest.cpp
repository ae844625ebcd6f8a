// The client against the servers studios run, as Debian ships them: ProFTPD and
// pure-ftpd with virtual users, started here on 127.0.0.1, with and without TLS, in
// passive mode. The suite's setup installs both: a missing one fails.
#include "core/net/FtpClient.h"
#include "core/net/FtpTransfer.h"

#include "support/FtpDaemons.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <random>
#include <thread>

using namespace quorvi;
using quorvi::test::FtpAccount;
using quorvi::test::FtpTls;
using quorvi::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Seeded with the size, so a file has the same contents in every test and daemon, and files of
// different sizes differ. The download checks rely on that to notice when one file arrives in
// place of another.
std::string RandomBytes(size_t size) {
  std::mt19937 random(static_cast<unsigned>(size));
  std::string bytes(size, '\0');
  for (char& c : bytes)
    c = static_cast<char>(random());
  return bytes;
}

// The parameter of the tests: which server a run is made against.
enum class Daemon { Proftpd, PureFtpd };

// Returns either server behind the common base, so the test bodies do not depend on which one
// runs. Most tests leave the port at 0 and read the real one from the server afterwards; the
// restart test asks for a given port.
std::unique_ptr<test::FtpDaemon> StartDaemon(Daemon daemon, const fs::path& run, const fs::path& tree,
                                             const std::vector<FtpAccount>& accounts, FtpTls tls, int port = 0) {
  if (daemon == Daemon::Proftpd)
    return std::make_unique<test::Proftpd>(run, tree, accounts, tls, port);
  return std::make_unique<test::PureFtpd>(run, tree, accounts, tls, port);
}

const char* BinaryOf(Daemon daemon) {
  return daemon == Daemon::Proftpd ? test::Proftpd::kBinary : test::PureFtpd::kBinary;
}

// Builds a fresh tree for each test, with known file sizes that the tests repeat as literals. The
// servers are started by the tests themselves, because they differ in accounts, TLS mode and
// number of starts.
class RealFtpServers : public ::testing::TestWithParam<Daemon> {
protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a missing daemon gives this
    // one message.
    ASSERT_TRUE(fs::exists(BinaryOf(GetParam()))) << BinaryOf(GetParam()) << " is missing: scripts/setup installs it";
    fs::create_directories(Tree / "quorvi");
    fs::create_directories(Service);
    std::ofstream(Tree / "quorvi" / "QVSCUOLA001.dat", std::ios::binary) << RandomBytes(3000);
    std::ofstream(Service / "Preview.qrv", std::ios::binary) << RandomBytes(300000);
    std::ofstream(Service / "00001.JPG", std::ios::binary) << RandomBytes(120000);
    std::ofstream(Service / "00002.JPG", std::ios::binary) << RandomBytes(90000);
  }

  // The client's TLS setting is a parameter of its own, apart from the server's mode, so that a
  // test can set the two against each other. The CA comes from the running server, which must
  // therefore exist first.
  net::FtpOptions Options(const test::FtpDaemon& server, bool tls) const {
    net::FtpOptions options;
    options.ConnectTimeoutSeconds = 10;
    options.StallTimeoutSeconds = 10;
    options.MetadataTimeoutSeconds = 20;
    options.Tls = tls;
    options.CaBundle = server.CaFile;
    return options;
  }

  // Takes the port from the running server. Over TLS the host is a name, which is what a
  // certificate is checked against; both forms lead to this machine.
  static net::FtpEndpoint Endpoint(const test::FtpDaemon& server, bool tls, const FtpAccount& account) {
    net::FtpEndpoint endpoint;
    endpoint.Host = tls ? "localhost" : "127.0.0.1";
    endpoint.Port = std::to_string(server.Port);
    endpoint.User = account.User;
    endpoint.Password = account.Password;
    return endpoint;
  }

  // The order of these members matters: Tree is built from Dir, and Service from Tree. Dir is
  // destroyed after the servers, which are locals of the test bodies.
  TempDir Dir;
  fs::path Tree = Dir / "studio";
  fs::path Service = Tree / "scuole" / "rodari" / "SRV00001";
  const FtpAccount ServiceAccount{"quorvi", "servizio-prova"};
  const FtpAccount IdentityAccount{"qvscuola", "identita-prova"};
};

TEST_P(RealFtpServers, BothAccountsListSizeAndDownloadWithAndWithoutTls) {
  for (const FtpTls tls : {FtpTls::Off, FtpTls::Required}) {
    const bool secure = tls == FtpTls::Required;
    SCOPED_TRACE(secure ? "TLS" : "plain");
    const fs::path run = Dir / (secure ? "run-tls" : "run");
    // Lives for one pass of the loop, so the plain server is stopped before the TLS one starts.
    const auto server = StartDaemon(GetParam(), run, Tree, {ServiceAccount, IdentityAccount}, tls);
    ASSERT_TRUE(server->Running()) << server->LogText();
    const net::FtpOptions options = Options(*server, secure);

    // The service account on the shared area.
    net::TServizioFTP shared(options);
    shared.SetEndpoint(Endpoint(*server, secure, ServiceAccount));
    ASSERT_TRUE(shared.Login()) << shared.LastError() << "\n" << server->LogText();
    // A login alone would not tell whether the control connection was really encrypted.
    EXPECT_EQ(shared.IsTlsControl(), secure);
    const auto area = shared.List("quorvi");
    ASSERT_TRUE(area) << shared.LastError();
    ASSERT_EQ(area->size(), 1u);
    EXPECT_EQ(area->front().Name, "QVSCUOLA001.dat");
    EXPECT_EQ(area->front().Size, 3000);
    EXPECT_EQ(shared.FileSize("quorvi/QVSCUOLA001.dat"), 3000);
    // Saved outside the served tree; otherwise the second pass would list two files in the shared
    // area.
    const fs::path identityFile = run / "QVSCUOLA001.dat";
    ASSERT_TRUE(shared.RetrieveFile("quorvi/QVSCUOLA001.dat", identityFile)) << shared.LastError();
    EXPECT_EQ(test::daemons::ReadText(identityFile), test::daemons::ReadText(Tree / "quorvi" / "QVSCUOLA001.dat"));
    shared.Logout();

    // The identity account: its folder, the service's listing, the preview package and
    // proofs fetched one after the other on the same login.
    net::TServizioFTP identity(options);
    identity.SetEndpoint(Endpoint(*server, secure, IdentityAccount));
    ASSERT_TRUE(identity.Login()) << identity.LastError();
    ASSERT_TRUE(identity.ChangeWorkingDir("scuole/rodari")) << identity.LastError();
    const auto proofs = identity.List("SRV00001");
    ASSERT_TRUE(proofs) << identity.LastError();
    // Sorted by name, so the order of the listing, which may differ between the two servers, plays
    // no part.
    std::map<std::string, int64_t> sizes;
    for (const auto& item : *proofs)
      sizes[item.Name] = item.Size;
    EXPECT_EQ(sizes,
              (std::map<std::string, int64_t>{{"00001.JPG", 120000}, {"00002.JPG", 90000}, {"Preview.qrv", 300000}}));
    EXPECT_EQ(identity.FileSize("SRV00001/Preview.qrv"), 300000);
    const fs::path preview = run / "Preview.qrv";
    ASSERT_TRUE(identity.RetrieveFile("SRV00001/Preview.qrv", preview)) << identity.LastError();
    EXPECT_EQ(test::daemons::ReadText(preview), test::daemons::ReadText(Service / "Preview.qrv"));
    // The first proof is fetched again after the second one. Data left over from an earlier
    // transfer on the same connection would show here.
    for (const char* name : {"00001.JPG", "00002.JPG", "00001.JPG"}) {
      const auto proof = identity.Retrieve(std::string("SRV00001/") + name);
      ASSERT_TRUE(proof) << name << ": " << identity.LastError();
      EXPECT_EQ(std::string(proof->begin(), proof->end()), test::daemons::ReadText(Service / name));
    }
    EXPECT_TRUE(identity.NoOp()) << identity.LastError();
    identity.Logout();

    // A wrong password is refused.
    FtpAccount wrong = IdentityAccount;
    // One character more makes the password wrong while the account stays a known one.
    wrong.Password += "x";
    net::TServizioFTP refused(options);
    refused.SetEndpoint(Endpoint(*server, secure, wrong));
    EXPECT_FALSE(refused.Login());
    // A refused password must not be mistaken for a server that insists on TLS, neither in the
    // plain pass nor in the encrypted one.
    EXPECT_FALSE(refused.ServerRequiresTls());
  }
}

// The server demands TLS and the client is set to go without. The login has to fail, and the
// client has to name the cause, so that a caller can tell it from a wrong password.
TEST_P(RealFtpServers, APlainLoginToAServerThatRequiresTlsIsToldSo) {
  const auto server = StartDaemon(GetParam(), Dir / "run", Tree, {ServiceAccount}, FtpTls::Required);
  ASSERT_TRUE(server->Running()) << server->LogText();
  net::TServizioFTP client(Options(*server, false));
  client.SetEndpoint(Endpoint(*server, false, ServiceAccount));
  EXPECT_FALSE(client.Login());
  EXPECT_TRUE(client.ServerRequiresTls()) << client.LastError();
}

// Moves on by one character after each hit, so overlapping hits count too: "aa" is found twice in
// "aaa".
size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++count;
  return count;
}

// Of the two, only ProFTPD logs its sessions to a file of the test's own.
class ProftpdSessions : public RealFtpServers {};

// Start-up fetches the identity files and the update descriptor one after the other.
TEST_P(ProftpdSessions, OneShotDownloadsInARowShareOneLoginPerAccount) {
  // Both accounts are known to one server, so that a single log shows the logins of all four
  // downloads.
  const auto server = StartDaemon(GetParam(), Dir / "run", Tree, {ServiceAccount, IdentityAccount}, FtpTls::Required);
  ASSERT_TRUE(server->Running()) << server->LogText();
  const net::FtpOptions options = Options(*server, true);
  const fs::path local = Dir / "download";
  // The endpoint is built anew for every call, so the login can be shared only if it is found by
  // the endpoint's values and not by the object. Returning to the first file shows that the login
  // survives a change of folder.
  for (const char* name : {"quorvi/QVSCUOLA001.dat", "scuole/rodari/SRV00001/00001.JPG", "quorvi/QVSCUOLA001.dat"})
    ASSERT_TRUE(net::FtpGet(Endpoint(*server, true, ServiceAccount), name, local, options)) << name;
  // Every download writes to the same local file, which now holds the third one.
  EXPECT_EQ(test::daemons::ReadText(local), test::daemons::ReadText(Tree / "quorvi" / "QVSCUOLA001.dat"));
  // Same server, other account: the login kept for the first must not serve this one.
  ASSERT_TRUE(
      net::FtpGet(Endpoint(*server, true, IdentityAccount), "scuole/rodari/SRV00001/00002.JPG", local, options));
  EXPECT_EQ(test::daemons::ReadText(local), test::daemons::ReadText(Service / "00002.JPG"));
  // Read after the four downloads; three for one account and one for the other should have left
  // two logins.
  const std::string log = server->LogText();
  // One login per account; the log names no user, the tests run the server as root.
  EXPECT_EQ(Count(log, "login successful"), 2u) << log;
}

// The proof fetch knows the size already: it asks once, and a file that arrives with
// another length is not taken.
TEST_P(ProftpdSessions, ARetrieveOfAKnownSizeAsksNoSizeAndRefusesAnotherLength) {
  const auto server = StartDaemon(GetParam(), Dir / "run", Tree, {IdentityAccount}, FtpTls::Required);
  ASSERT_TRUE(server->Running()) << server->LogText();
  net::TServizioFTP client(Options(*server, true));
  client.SetEndpoint(Endpoint(*server, true, IdentityAccount));
  ASSERT_TRUE(client.Login()) << client.LastError();
  const std::string name = "scuole/rodari/SRV00001/00001.JPG";
  // The FTP commands the server received are logged here, which shows what the client really
  // asked.
  const fs::path commands = Dir / "run" / "commands.log";
  // A baseline taken after the login. The later checks compare against it, so earlier commands do
  // not matter.
  const size_t asked = Count(test::daemons::ReadText(commands), "SIZE ");
  const auto proof = client.Retrieve(name, 120000);
  ASSERT_TRUE(proof) << client.LastError();
  EXPECT_EQ(std::string(proof->begin(), proof->end()), test::daemons::ReadText(Service / "00001.JPG"));
  // The variant that writes to disk must honour the known size too; the count below covers both
  // calls.
  EXPECT_TRUE(client.RetrieveFile(name, Dir / "proof.jpg", 120000)) << client.LastError();
  EXPECT_EQ(Count(test::daemons::ReadText(commands), "SIZE "), asked) << test::daemons::ReadText(commands);

  // One byte more than the file has. The transfer itself ends normally with 120000 bytes, so the
  // comparison with the given size is what has to refuse it.
  EXPECT_FALSE(client.Retrieve(name, 120001));
  EXPECT_NE(client.LastError().find("120000 of 120001 bytes arrived"), std::string::npos) << client.LastError();
  EXPECT_FALSE(client.RetrieveFile(name, Dir / "cut.jpg", 120001));
  // The refused download must not leave a file that looks complete.
  EXPECT_FALSE(fs::exists(Dir / "cut.jpg"));
  EXPECT_TRUE(client.Retrieve(name)) << "without a known size libcurl asks SIZE itself";
  // Also proves that the log does record SIZE, so the equal counts above mean something.
  EXPECT_EQ(Count(test::daemons::ReadText(commands), "SIZE "), asked + 1);
}

// A kept login the server has ended in the meantime costs the next download nothing.
TEST_P(RealFtpServers, AOneShotDownloadAfterTheServerRestartedLogsInAfresh) {
  const FtpTls tls = FtpTls::Required;
  const fs::path local = Dir / "download";
  // Kept outside the block because the second download must use the same host, port and account as
  // the first; with another endpoint no kept login would come into play.
  net::FtpEndpoint endpoint;
  net::FtpOptions options;
  {
    const auto server = StartDaemon(GetParam(), Dir / "run", Tree, {ServiceAccount}, tls);
    ASSERT_TRUE(server->Running()) << server->LogText();
    endpoint = Endpoint(*server, true, ServiceAccount);
    options = Options(*server, true);
    // Leaves a login behind for this endpoint. The server then stops at the end of the block, and
    // that connection is dead.
    ASSERT_TRUE(net::FtpGet(endpoint, "quorvi/QVSCUOLA001.dat", local, options));
  }
  const fs::path run = Dir / "run";
  std::unique_ptr<test::FtpDaemon> again;
  // Up to 50 starts with pauses of 100 ms. The port cannot be changed to get round a busy one, so
  // the start is repeated instead.
  for (int attempt = 0; attempt < 50 && !(again && again->Running()); ++attempt) {
    // The same port and run folder as before, since the endpoint and the CA path in the options
    // still come from the first server.
    again = StartDaemon(GetParam(), run, Tree, {ServiceAccount}, tls, std::stoi(endpoint.Port));
    if (!again->Running())
      std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the old socket may linger
  }
  ASSERT_TRUE(again->Running()) << again->LogText();
  // Collects the error reports alone. The download has to succeed without the dead connection ever
  // reaching the caller as an error.
  std::vector<std::string> reports;
  EXPECT_TRUE(net::FtpGet(endpoint, "scuole/rodari/SRV00001/00002.JPG", local, options,
                          [&](net::FtpStatus reason, const std::string&) {
                            if (reason == net::FtpStatus::Error)
                              reports.push_back("error");
                          }));
  EXPECT_TRUE(reports.empty());
  // Another file than the first download, so the contents left in the local file cannot pass for
  // the new ones.
  EXPECT_EQ(test::daemons::ReadText(local), test::daemons::ReadText(Service / "00002.JPG"));
}

// The generator ends the test names with the server's name instead of an index, so a failure says
// which daemon it was.
INSTANTIATE_TEST_SUITE_P(Daemons, RealFtpServers, ::testing::Values(Daemon::Proftpd, Daemon::PureFtpd),
                         [](const auto& info) { return info.param == Daemon::Proftpd ? "Proftpd" : "PureFtpd"; });
// Tests belong to the suite they are declared in, so this runs the session tests and does not
// repeat those of the base fixture.
INSTANTIATE_TEST_SUITE_P(Daemons, ProftpdSessions, ::testing::Values(Daemon::Proftpd));

} // namespace
