// Operations a slow or silent server would stretch without end: the deadline of the
// metadata operations, the user's cancel, a connection the server closed while idle.
#include "core/net/FtpClient.h"

#include "core/net/LocalStudio.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

using namespace quorvi;
using quorvi::test::LocalStudio;
using quorvi::test::TempDir;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// A shared area with enough names that a listing at 2 bytes a second takes minutes.
class FtpLongOperations : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Tree = new TempDir;
    const fs::path root = *Tree / "studio";
    fs::create_directories(root / "quorvi");
    for (int i = 0; i < 20; ++i)
      std::ofstream(root / "quorvi" / ("listino" + std::to_string(i) + ".lst")) << "prezzi " << i;
    Studio = new LocalStudio(root, "long-secret");
  }
  static void TearDownTestSuite() {
    delete Studio;
    delete Tree;
  }
  void TearDown() override { Studio->SetSwitches(nlohmann::json::object()); }

  static std::unique_ptr<net::TServizioFTP> LoggedIn(int metadataSeconds) {
    net::FtpOptions options;
    options.ConnectTimeoutSeconds = 5;
    options.StallTimeoutSeconds = 30;
    options.MetadataTimeoutSeconds = metadataSeconds;
    auto ftp = std::make_unique<net::TServizioFTP>(options);
    net::FtpEndpoint endpoint;
    endpoint.Host = "127.0.0.1";
    endpoint.Port = std::to_string(Studio->FtpPort);
    endpoint.User = "quorvi";
    endpoint.Password = "long-secret";
    ftp->SetEndpoint(endpoint);
    EXPECT_TRUE(ftp->Login()) << ftp->LastError();
    return ftp;
  }

  static inline TempDir* Tree = nullptr;
  static inline LocalStudio* Studio = nullptr;
};

TEST_F(FtpLongOperations, ATricklingListingEndsAtTheDeadline) {
  Studio->SetSwitches({{"ftp_trickle_listing_bytes_per_second", 2}});
  auto owner = LoggedIn(3);
  auto& ftp = *owner;
  const auto start = Clock::now();
  EXPECT_FALSE(ftp.List("quorvi"));
  const auto took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::seconds(2));
  EXPECT_LT(took, std::chrono::seconds(10));
  EXPECT_NE(ftp.LastError().find(curl_easy_strerror(CURLE_OPERATION_TIMEDOUT)), std::string::npos) << ftp.LastError();
  EXPECT_FALSE(ftp.WasCancelled());

  // The connection is still good for the next operation once the server is quick again.
  Studio->SetSwitches(nlohmann::json::object());
  const auto listed = ftp.List("quorvi");
  ASSERT_TRUE(listed) << ftp.LastError();
  EXPECT_EQ(listed->size(), 20u);
}

TEST_F(FtpLongOperations, TheUserCancelsATricklingListing) {
  Studio->SetSwitches({{"ftp_trickle_listing_bytes_per_second", 2}});
  auto owner = LoggedIn(600);
  auto& ftp = *owner;
  int asked = 0;
  const auto start = Clock::now();
  // The check is asked while nothing arrives, so a window can handle its cancel button.
  ftp.SetCancelCheck([&] {
    ++asked;
    return Clock::now() - start > std::chrono::milliseconds(1500);
  });
  EXPECT_FALSE(ftp.List("quorvi"));
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(ftp.WasCancelled());
  EXPECT_NE(ftp.LastError().find("cancelled"), std::string::npos) << ftp.LastError();
  EXPECT_GE(asked, 2);

  // A check that throws cancels too, and nothing escapes into libcurl.
  ftp.SetCancelCheck([]() -> bool { throw std::runtime_error("window gone"); });
  EXPECT_FALSE(ftp.List("quorvi"));
  EXPECT_TRUE(ftp.WasCancelled());
}

TEST_F(FtpLongOperations, TheUserCancelsALoginToASilentServer) {
  // A server that accepts and never greets: the login waits until the user gives up.
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), length), 0);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::listen(fd, 4);
  net::FtpOptions options;
  options.ConnectTimeoutSeconds = 60;
  options.StallTimeoutSeconds = 60;
  net::TServizioFTP ftp(options);
  net::FtpEndpoint endpoint;
  endpoint.Host = "127.0.0.1";
  endpoint.Port = std::to_string(ntohs(address.sin_port));
  ftp.SetEndpoint(endpoint);
  const auto start = Clock::now();
  ftp.SetCancelCheck([&] { return Clock::now() - start > std::chrono::seconds(1); });
  EXPECT_FALSE(ftp.Login());
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(ftp.WasCancelled());
  ::close(fd);
}

TEST_F(FtpLongOperations, NoOpLogsInAgainAfterTheServerClosedAnIdleConnection) {
  Studio->SetSwitches({{"ftp_idle_timeout", 1}});
  auto owner = LoggedIn(10);
  auto& ftp = *owner;
  ASSERT_TRUE(ftp.ChangeWorkingDir("quorvi")) << ftp.LastError();
  std::this_thread::sleep_for(std::chrono::milliseconds(2500)); // the server says 421 and hangs up
  EXPECT_TRUE(ftp.NoOp()) << ftp.LastError();
  EXPECT_TRUE(ftp.IsLoggedIn());
  EXPECT_EQ(ftp.WorkingDir(), "quorvi");
  const auto listed = ftp.List();
  ASSERT_TRUE(listed) << ftp.LastError();
  EXPECT_EQ(listed->size(), 20u);

  // A server that cannot be reached any more: false, and the session counts as gone.
  Studio->SetSwitches({{"ftp_idle_timeout", 1}, {"refuse_logins", "quorvi"}});
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_FALSE(ftp.NoOp());
  EXPECT_FALSE(ftp.IsLoggedIn());
}

} // namespace
