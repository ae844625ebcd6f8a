/*
 * Runs the FTP client and the one-call downloads against local servers shared by the tests, and
 * compares what arrives with the files in the server's root folder. The fixture reads the accounts
 * from the studio settings and from an identity file, then picks a large file for transfers that
 * must span several blocks. A session goes through SetEndpoint, Login, an optional
 * ChangeWorkingDir and then transfers, while a status hook receives progress during the calls.
 * Failures are provoked with wrong accounts, silent sockets and FailureSwitches, and the tests
 * then check that local files keep their old content.
 */
#include "core/net/FtpClient.h"
#include "core/app/AppContext.h"
#include "core/app/StudioSettings.h"
#include "core/files/Settings.h"
#include "core/net/FtpTransfer.h"

#include "support/LoopbackSocket.h"
#include "support/StudioServers.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>

using namespace quorvi;
using quorvi::net::FtpEndpoint;
using quorvi::net::FtpStatus;
using quorvi::net::TServizioFTP;
using quorvi::test::FailureSwitches;
using quorvi::test::StudioServers;
using quorvi::test::TempDir;
namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& file) {
  // Binary mode keeps line ends as they are, so contents can be compared byte for byte.
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& content) {
  std::ofstream(file, std::ios::binary) << content;
}

std::string AsText(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// A socket that accepts connections but never says a word, or a port nobody listens on.
class SilentServer {
public:
  // When listening, the system completes connections without any accept call, so a client connects
  // and then waits for a greeting that never comes. Otherwise the socket is closed again, which
  // leaves a port number that was free a moment ago and refuses connections.
  explicit SilentServer(bool listening) {
    Fd_ = test::BindLoopback(Port_);
    if (listening) {
      ::listen(Fd_, 8);
    } else {
      ::close(Fd_);
      // Keeps the destructor from closing the same descriptor a second time.
      Fd_ = -1;
    }
  }
  ~SilentServer() {
    if (Fd_ >= 0)
      ::close(Fd_);
  }
  std::string Port() const { return std::to_string(Port_); }

private:
  int Fd_ = -1;
  int Port_ = 0;
};

class FtpClientTest : public ::testing::Test {
protected:
  // Prepares two accounts on the same server: Service from the studio settings and Identity from
  // the first usable identity file. The assertions at the end stop a test early if the shared area
  // lacks the files it relies on.
  void SetUp() override {
    auto& servers = StudioServers::Get();
    Settings = app::LoadStudioSettings(servers.ClientIni().parent_path(), {});
    Root = servers.Root();
    Service.Host = servers.Host();
    Service.Port = std::to_string(servers.FtpPort());
    Service.User = Settings.ServiceUser;
    Service.Password = Settings.ServicePassword;

    // The first identity file of the shared area gives the identity account.
    for (const auto& entry : fs::directory_iterator(Root / "quorvi")) {
      if (entry.path().extension() != ".dat")
        continue;
      const auto codes = files::ListIdentities(entry.path(), true);
      const auto config = files::ReadConfig(entry.path(), true);
      // A file without an identity or without a configuration cannot supply an account, so the
      // search goes on.
      if (codes.empty() || !config)
        continue;
      IdentityFile = entry.path().filename().string();
      IdentityFolder = files::ReadIdentity(codes[0], entry.path(), true)->ServerFolder;
      Identity.Host = servers.Host();
      Identity.Port = std::to_string(servers.FtpPort());
      Identity.User = config->User;
      Identity.Password = config->Password;
      break;
    }
    ASSERT_FALSE(IdentityFile.empty());
    // The largest file below the identity's folder, for transfers that take a while.
    for (const auto& entry : fs::recursive_directory_iterator(Root / IdentityFolder))
      if (entry.is_regular_file() && (LargeFile.empty() || entry.file_size() > fs::file_size(Root / LargeFile)))
        LargeFile = fs::relative(entry.path(), Root).string();
    // Tests that cut a transfer after 50000 bytes, or act on its first block, need a file that is
    // well beyond that size.
    ASSERT_GT(fs::file_size(Root / LargeFile), 100000u);
  }

  // Short stalls for the tests of silent servers; a test of something else gives the
  // server the time a loaded machine may take.
  net::FtpOptions Options(int stallSeconds = 3) const {
    net::FtpOptions options = net::FtpOptionsFrom(Settings);
    // Five seconds to connect and three of silence add up to eight, below the ten seconds that the
    // test of dead servers allows.
    options.ConnectTimeoutSeconds = 5;
    options.StallTimeoutSeconds = stallSeconds;
    return options;
  }
  static constexpr int kPatientStallSeconds = 20;

  app::StudioSettings Settings;
  fs::path Root;
  FtpEndpoint Service, Identity;
  // LargeFile is relative to Root, so the same string names the file on disk and on the server.
  std::string IdentityFile, IdentityFolder, LargeFile;
};

TEST_F(FtpClientTest, RetrievesIntoMemoryAndFileWithProgress) {
  TServizioFTP ftp(Options(kPatientStallSeconds));
  std::vector<std::pair<FtpStatus, std::string>> events;
  // Set before Login so that the Connected event is caught as well.
  ftp.SetStatusHook([&](FtpStatus reason, const std::string& value) { events.emplace_back(reason, value); });
  ftp.SetEndpoint(Identity);
  ASSERT_TRUE(ftp.Login()) << ftp.LastError();
  EXPECT_FALSE(ftp.IsTlsControl());

  const std::string expected = ReadFile(Root / LargeFile);
  EXPECT_EQ(ftp.FileSize(LargeFile), static_cast<int64_t>(expected.size()));
  const auto data = ftp.Retrieve(LargeFile);
  ASSERT_TRUE(data) << ftp.LastError();
  EXPECT_EQ(AsText(*data), expected);
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events.front().first, FtpStatus::Connected);
  int64_t counted = 0;
  // Each ReadCount carries the size of one block, not a running total: blocks of 60000 and 40000
  // bytes would add up to a file of 100000. Since all events after the first must be of this kind,
  // the size query before the transfer may not report anything.
  for (size_t i = 1; i < events.size(); ++i) {
    EXPECT_EQ(events[i].first, FtpStatus::ReadCount);
    counted += std::stoll(events[i].second);
  }
  EXPECT_EQ(counted, static_cast<int64_t>(expected.size()));

  // Into a file that exists: replaced, nothing left beside it.
  TempDir dir;
  const fs::path local = dir / "proof.jpg";
  WriteFile(local, "old content");
  // From here on names are relative to the file's own folder, so the bare file name is enough.
  ASSERT_TRUE(ftp.ChangeWorkingDir(fs::path(LargeFile).parent_path().string()));
  ASSERT_TRUE(ftp.RetrieveFile(fs::path(LargeFile).filename().string(), local)) << ftp.LastError();
  EXPECT_EQ(ReadFile(local), expected);
  // A single entry means that no temporary file stayed beside the finished one.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

  // A missing file: failure reported with reason 13, the local file untouched.
  events.clear();
  EXPECT_FALSE(ftp.RetrieveFile("no-such-file.jpg", local));
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().first, FtpStatus::Error);
  EXPECT_EQ(ReadFile(local), expected);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
  EXPECT_FALSE(ftp.Retrieve("no-such-file.jpg"));
  EXPECT_NE(ftp.LastError().find(curl_easy_strerror(CURLE_REMOTE_FILE_NOT_FOUND)), std::string::npos)
      << "the result code's own text: " << ftp.LastError();
  EXPECT_EQ(ftp.FileSize("no-such-file.jpg"), -1);
  // A failed change of folder is reported through the return value; the session is still open for
  // the Logout that follows.
  EXPECT_FALSE(ftp.ChangeWorkingDir("no-such-folder"));
  ftp.Logout();
  EXPECT_FALSE(ftp.IsLoggedIn());
  EXPECT_FALSE(ftp.Retrieve(LargeFile)) << "no transfer without a login";
}

TEST_F(FtpClientTest, ListsFilesAndFolders) {
  TServizioFTP ftp(Options(kPatientStallSeconds));
  for (const bool service : {true, false}) {
    const std::string folder = service ? "quorvi" : IdentityFolder;
    ftp.SetEndpoint(service ? Service : Identity);
    ASSERT_TRUE(ftp.Login()) << ftp.LastError();
    ASSERT_TRUE(ftp.ChangeWorkingDir(folder)) << ftp.LastError();
    const auto listed = ftp.List();
    ASSERT_TRUE(listed) << ftp.LastError();
    // Maps keyed by name make the order of the listing irrelevant. Folders count as size 0 on both
    // sides, because the size a server gives for a folder says nothing about its content.
    std::map<std::string, std::pair<bool, int64_t>> expected, got;
    for (const auto& entry : fs::directory_iterator(Root / folder))
      expected[entry.path().filename().string()] = {entry.is_directory(), entry.is_directory() ? 0 : entry.file_size()};
    for (const auto& item : *listed)
      got[item.Name] = {item.IsFolder, item.IsFolder ? 0 : item.Size};
    EXPECT_EQ(got, expected) << folder;
    // Guards against a listing that shows one kind of entry: the service folder must contain at
    // least one file and the identity folder at least one subfolder.
    EXPECT_TRUE(
        std::any_of(listed->begin(), listed->end(), [&](const auto& item) { return item.IsFolder != service; }));
    ftp.Logout();
  }
}

TEST_F(FtpClientTest, FtpGetPassiveActiveAndFailures) {
  TempDir dir;
  const std::string expected = ReadFile(Root / "quorvi" / IdentityFile);
  for (const bool passive : {true, false}) {
    // Works on a copy, so the fixture's endpoint keeps its own mode.
    FtpEndpoint endpoint = Service;
    endpoint.Passive = passive;
    const fs::path local = dir / ("id" + std::to_string(passive) + ".dat");
    EXPECT_TRUE(net::FtpGet(endpoint, "quorvi/" + IdentityFile, local, Options(kPatientStallSeconds))) << passive;
    EXPECT_EQ(ReadFile(local), expected);
  }

  const fs::path local = dir / "kept.dat";
  // The same file is the target of every failing download below, and its content must outlast them
  // all.
  WriteFile(local, "kept");
  FtpEndpoint wrong = Service;
  wrong.Password += "x";
  EXPECT_FALSE(net::FtpGet(wrong, "quorvi/" + IdentityFile, local, Options()));
  FtpEndpoint anonymous = Service;
  // An empty user name is tried as its own case, since it must not get in without an account.
  anonymous.User.clear();
  EXPECT_FALSE(net::FtpGet(anonymous, "quorvi/" + IdentityFile, local, Options())) << "no anonymous account here";
  EXPECT_FALSE(net::FtpGet(Service, "quorvi/missing.dat", local, Options()));
  EXPECT_EQ(ReadFile(local), "kept");

  // A closed port and a server that never greets fail within the time-outs.
  for (const bool listening : {false, true}) {
    SilentServer silent(listening);
    FtpEndpoint dead = Service;
    dead.Port = silent.Port();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(net::FtpGet(dead, "quorvi/" + IdentityFile, local, Options()));
    // Measured on the steady clock, so a change of the system time cannot affect the limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << listening;
  }
  EXPECT_EQ(ReadFile(local), "kept");
  // The three entries are the two successful downloads and kept.dat; the failed ones left nothing
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 3);
}

TEST_F(FtpClientTest, AServerThatTakesOnlyTlsIsToldApartFromOtherRefusals) {
  TempDir dir;
  const fs::path local = dir / "id.dat";
  // Starts as true so that the first failure proves the call resets it.
  bool requiresTls = true;
  FtpEndpoint wrong = Service;
  wrong.Password += "x";
  EXPECT_FALSE(net::FtpGet(wrong, "quorvi/" + IdentityFile, local, Options(), {}, &requiresTls));
  EXPECT_FALSE(requiresTls) << "a wrong password is not about TLS";

  // From here on the server refuses logins without TLS, while the account itself is the correct
  // one.
  FailureSwitches cleartextRefused(nlohmann::json{{"ftp_require_tls", true}});
  EXPECT_FALSE(net::FtpGet(Service, "quorvi/" + IdentityFile, local, Options(), {}, &requiresTls));
  EXPECT_TRUE(requiresTls);
  TServizioFTP client(Options());
  client.SetEndpoint(Service);
  EXPECT_FALSE(client.Login());
  EXPECT_TRUE(client.ServerRequiresTls());
  // The message names the cause first and then carries the server's own reply, which begins with
  // 421.
  EXPECT_NE(client.LastError().find("login: the server requires a secure connection (TLS): 421 "), std::string::npos)
      << client.LastError();
  EXPECT_FALSE(fs::exists(local));
}

TEST_F(FtpClientTest, DownloadFileUsesServerHostAndServiceAccount) {
  TempDir dir;
  app::AppContext context;
  app::InitContext(context, dir.Path(), Settings);
  EXPECT_EQ(context.ServerHost, "127.0.0.1");
  EXPECT_TRUE(net::DownloadFile(context, "quorvi/" + IdentityFile, dir / "x.dat"));
  EXPECT_EQ(ReadFile(dir / "x.dat"), ReadFile(Root / "quorvi" / IdentityFile));
  // Changing the host alone makes the download fail, which shows that the address is taken from
  // the context at the time of the call.
  context.ServerHost = "bad host name";
  EXPECT_FALSE(net::DownloadFile(context, "quorvi/" + IdentityFile, dir / "y.dat"));
}

TEST_F(FtpClientTest, DroppedDataConnectionKeepsTheLocalFile) {
  // The cut comes after 50000 bytes, and the fixture guarantees a file of more than twice that, so
  // the transfer breaks off midway.
  FailureSwitches drop(nlohmann::json{{"ftp_drop_data_after", 50000}});
  TempDir dir;
  const fs::path local = dir / "proof.jpg";
  WriteFile(local, "good old file");
  TServizioFTP ftp(Options());
  ftp.SetEndpoint(Identity);
  ASSERT_TRUE(ftp.Login()) << ftp.LastError();
  EXPECT_FALSE(ftp.RetrieveFile(LargeFile, local));
  EXPECT_EQ(ReadFile(local), "good old file");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
  // The in-memory variant gives no result at all rather than the part that arrived.
  EXPECT_FALSE(ftp.Retrieve(LargeFile));
}

TEST_F(FtpClientTest, NoOpLogsInAgainWhenTheServerDropsTheConnection) {
  TServizioFTP ftp(Options());
  ftp.SetEndpoint(Identity);
  ASSERT_TRUE(ftp.Login()) << ftp.LastError();
  ASSERT_TRUE(ftp.ChangeWorkingDir(IdentityFolder));
  {
    // The server closes the connection on the first NOOP and answers the next one, so one new
    // login is enough.
    FailureSwitches close(nlohmann::json{{"ftp_close_control_on", {"NOOP"}}, {"ftp_close_control_times", 1}});
    EXPECT_TRUE(ftp.NoOp()) << "answered on a new connection: " << ftp.LastError();
    // A new connection starts in the server's initial folder, so the client has to go back to the
    // one that was set before.
    EXPECT_EQ(ftp.WorkingDir(), IdentityFolder);
    EXPECT_TRUE(ftp.List()) << ftp.LastError();
  }
  {
    // Without a limit on the number of times, the new connection is closed too. NoOp then gives up
    // and leaves the client logged out instead of trying forever.
    FailureSwitches close(nlohmann::json{{"ftp_close_control_on", {"NOOP"}}});
    EXPECT_FALSE(ftp.NoOp()) << "the server never answers NOOP";
    EXPECT_FALSE(ftp.IsLoggedIn());
  }
}

TEST_F(FtpClientTest, AbortFromTheHookEndsTheTransfer) {
  TServizioFTP ftp(Options(kPatientStallSeconds));
  ftp.SetEndpoint(Identity);
  ASSERT_TRUE(ftp.Login());
  int blocks = 0;
  ftp.SetStatusHook([&](FtpStatus reason, const std::string&) {
    // Aborts on the first block, while the rest of the file is still to come.
    if (reason == FtpStatus::ReadCount && ++blocks == 1)
      ftp.Abort();
  });
  TempDir dir;
  EXPECT_FALSE(ftp.RetrieveFile(LargeFile, dir / "x"));
  EXPECT_FALSE(fs::exists(dir / "x"));
  ftp.SetStatusHook({});
  // The abort applies to the transfer it interrupted; the next one runs without a new login.
  EXPECT_TRUE(ftp.Retrieve(LargeFile)) << "the session stays usable: " << ftp.LastError();
}

TEST_F(FtpClientTest, ACallMadeWhileAnOperationRunsIsRefused) {
  TServizioFTP ftp(Options(kPatientStallSeconds));
  ftp.SetEndpoint(Identity);
  ASSERT_TRUE(ftp.Login()) << ftp.LastError();
  TempDir dir;
  int blocks = 0;
  std::vector<std::string> accepted;
  // What a click handled inside the hook would do: every call fails at once, and the
  // running transfer goes on untouched.
  ftp.SetStatusHook([&](FtpStatus reason, const std::string&) {
    // Acts on the first block alone; later calls of the hook return at once but are still counted.
    if (reason != FtpStatus::ReadCount || ++blocks != 1)
      return;
    EXPECT_TRUE(ftp.Busy());
    if (ftp.Retrieve(LargeFile))
      accepted.push_back("Retrieve");
    if (ftp.RetrieveFile(LargeFile, dir / "second"))
      accepted.push_back("RetrieveFile");
    if (ftp.List())
      accepted.push_back("List");
    if (ftp.Login())
      accepted.push_back("Login");
    if (ftp.NoOp())
      accepted.push_back("NoOp");
    if (ftp.ChangeWorkingDir(IdentityFolder))
      accepted.push_back("ChangeWorkingDir");
    if (ftp.FileSize(LargeFile) != -1)
      accepted.push_back("FileSize");
    EXPECT_NE(ftp.LastError().find("another operation"), std::string::npos) << ftp.LastError();
    // The results of these three calls are not checked here, so their refusal is verified after
    // the transfer: the login, the endpoint and the hook must all be unchanged.
    ftp.Logout();
    ftp.SetEndpoint(Service);
    ftp.SetStatusHook({});
  });
  const auto data = ftp.Retrieve(LargeFile);
  // The message is built only if the expectation fails, so front() is not called on an empty list.
  EXPECT_TRUE(accepted.empty()) << accepted.front();
  ASSERT_TRUE(data) << ftp.LastError();
  EXPECT_EQ(AsText(*data), ReadFile(Root / LargeFile));
  // More than one block was counted, so the attempt to clear the hook had no effect.
  EXPECT_GT(blocks, 1) << "the hook stayed in place";
  EXPECT_FALSE(ftp.Busy());
  // The refused RetrieveFile must not even have created its temporary file.
  EXPECT_FALSE(fs::exists(dir / "second.part"));
  EXPECT_TRUE(ftp.IsLoggedIn());
  EXPECT_EQ(ftp.Endpoint().User, Identity.User);
  EXPECT_TRUE(ftp.NoOp()) << ftp.LastError();
}

} // namespace
