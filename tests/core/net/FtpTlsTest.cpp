#include "core/net/FtpClient.h"
#include "core/net/FtpTransfer.h"

#include "core/net/FirstCommandServer.h"
#include "core/net/LocalStudio.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quorvi;
using quorvi::test::LocalStudio;
using quorvi::test::TempDir;
namespace fs = std::filesystem;

TEST(FtpTls, EncryptedWhenAskedAndTheCertificateIsVerified) {
  TempDir tree, data;
  fs::create_directories(tree / "quorvi");
  std::ofstream(tree / "quorvi" / "leggimi.txt") << "area condivisa";
  LocalStudio studio(tree.Path(), "tls-secret", true);

  net::FtpEndpoint endpoint;
  endpoint.Host = "127.0.0.1";
  endpoint.Port = std::to_string(studio.FtpPort);
  endpoint.User = "quorvi";
  endpoint.Password = "tls-secret";
  net::FtpOptions options;
  options.Tls = true;
  options.CaBundle = studio.CaFile.string();
  options.ConnectTimeoutSeconds = 5;
  options.StallTimeoutSeconds = 5;

  net::TServizioFTP ftp(options);
  ftp.SetEndpoint(endpoint);
  ASSERT_TRUE(ftp.Login()) << ftp.LastError();
  EXPECT_TRUE(ftp.IsTlsControl());
  EXPECT_TRUE(ftp.IsTlsData());
  const auto text = ftp.Retrieve("quorvi/leggimi.txt");
  ASSERT_TRUE(text) << ftp.LastError();
  EXPECT_EQ(std::string(text->begin(), text->end()), "area condivisa");
  ftp.Logout();

  // Active mode asked: the file arrives all the same, over passive mode where libcurl
  // cannot give the active data connection TLS.
  endpoint.Passive = false;
  ftp.SetEndpoint(endpoint);
  EXPECT_EQ(ftp.PassiveInUse(), curl_version_info(CURLVERSION_NOW)->version_num < 0x080000);
  ASSERT_TRUE(ftp.Login()) << ftp.LastError();
  ASSERT_TRUE(ftp.Retrieve("quorvi/leggimi.txt")) << ftp.LastError();
  ASSERT_TRUE(ftp.List("quorvi")) << ftp.LastError();
  ftp.Logout();
  endpoint.Passive = true;

  // The system's certificate store does not know the studio's CA: no login, no file.
  options.CaBundle.clear();
  EXPECT_FALSE(net::FtpGet(endpoint, "quorvi/leggimi.txt", data / "x.txt", options));
  EXPECT_FALSE(fs::exists(data / "x.txt"));
}

TEST(FtpTls, AsksForTheStandardAuthTlsCommand) {
  test::FirstCommandServer server;
  net::FtpEndpoint endpoint;
  endpoint.Host = "127.0.0.1";
  endpoint.Port = server.Port();
  endpoint.User = "quorvi";
  net::FtpOptions options;
  options.Tls = true;
  options.ConnectTimeoutSeconds = 5;
  options.StallTimeoutSeconds = 5;
  net::TServizioFTP ftp(options);
  ftp.SetEndpoint(endpoint);
  EXPECT_FALSE(ftp.Login());
  EXPECT_EQ(server.Command(), "AUTH TLS");
  // The cause in the result code's own words, not only the server's reply.
  EXPECT_NE(ftp.LastError().find(curl_easy_strerror(CURLE_USE_SSL_FAILED)), std::string::npos) << ftp.LastError();
}
