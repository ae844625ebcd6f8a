// The helper other net tests use, against the servers of the fixture, with the
// program's own readers on the served tree and libcurl as the client.
#include "support/StudioServers.h"
#include "core/app/StudioSettings.h"
#include "core/files/Settings.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace quorvi::test {
namespace {

using CurlHandle = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

// The write callback for libcurl. The data is not null-terminated, so the length is size * count,
// and returning any other number would make libcurl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

// What a client needs to log in and find its files: the login and port from the configuration
// record, the folder from the identity record of the same file.
struct IdentityAccount {
  std::string User, Password, Port, ServerFolder;
};

// The first identity of the served tree, read the way the program reads it.
IdentityAccount FirstIdentity() {
  const auto shared = StudioServers::Get().Root() / "quorvi";
  for (const auto& entry : std::filesystem::directory_iterator(shared)) {
    // Other files share this folder. Files without a readable configuration, code or identity are
    // passed over too, so the first complete one wins, in whatever order the directory lists them.
    if (entry.path().extension() != ".dat")
      continue;
    const auto config = files::ReadConfig(entry.path(), true);
    const auto codes = files::ListIdentities(entry.path(), true);
    if (!config || codes.empty())
      continue;
    const auto identity = files::ReadIdentity(codes.front(), entry.path(), true);
    if (identity)
      return {config->User, config->Password, config->Port, identity->ServerFolder};
  }
  // Throwing ends the calling test with the folder's name in the message, instead of letting it go
  // on with an empty account.
  throw std::runtime_error("no identity file in " + shared.string());
}

// Returns libcurl's result code instead of checking it, because one test expects the login to be
// denied. The port comes from the running servers; that the identity file names the same port is
// tested separately.
CURLcode ListFolder(const IdentityAccount& account, std::string* listing) {
  CurlHandle curl(curl_easy_init(), curl_easy_cleanup);
  const auto& servers = StudioServers::Get();
  // The slash at the end makes libcurl list the folder instead of fetching a file of that name.
  const auto url =
      "ftp://" + servers.Host() + ":" + std::to_string(servers.FtpPort()) + "/" + account.ServerFolder + "/";
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERNAME, account.User.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, account.Password.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, Collect);
  curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, listing);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
  return curl_easy_perform(curl.get());
}

// The message and how much of it has been sent. It must stay alive until the transfer is over,
// since libcurl holds only a pointer to it.
struct Upload {
  std::string Text;
  size_t Offset = 0;
};

// The read callback hands out the message in pieces that fit the buffer. A text of 10 bytes and a
// buffer of 6 give 6, then 4, then 0, and the 0 tells libcurl that the message is complete.
size_t Provide(char* buffer, size_t size, size_t count, void* user) {
  auto* upload = static_cast<Upload*>(user);
  const size_t n = std::min(size * count, upload->Text.size() - upload->Offset);
  std::copy_n(upload->Text.data() + upload->Offset, n, buffer);
  upload->Offset += n;
  return n;
}

// Sends a minimal mail with the settings a client would load from the served configuration, so a
// good result also shows that port, authority file and account in it fit the server. The token
// becomes the subject, by which the mail is found again.
CURLcode SendMail(const std::string& token) {
  const auto settings = app::LoadStudioSettings(StudioServers::Get().ClientIni().parent_path(), {});
  CurlHandle curl(curl_easy_init(), curl_easy_cleanup);
  const auto url = "smtps://localhost:" + settings.SmtpPort;
  Upload upload{"From: " + settings.MainUser + "\r\nTo: " + settings.OrdersMailbox + "\r\nSubject: " + token +
                "\r\n\r\nProva.\r\n"};
  curl_slist* recipients = curl_slist_append(nullptr, settings.OrdersMailbox.c_str());
  // libcurl does not copy the recipient list, so its owner must live until the transfer has ended.
  // It is freed on return.
  std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> owner(recipients, curl_slist_free_all);
  curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_CAINFO, settings.CaBundle.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_USERNAME, settings.MainUser.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_PASSWORD, settings.MainPassword.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_MAIL_FROM, settings.MainUser.c_str());
  curl_easy_setopt(curl.get(), CURLOPT_MAIL_RCPT, recipients);
  curl_easy_setopt(curl.get(), CURLOPT_READFUNCTION, Provide);
  curl_easy_setopt(curl.get(), CURLOPT_READDATA, &upload);
  curl_easy_setopt(curl.get(), CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 30L);
  return curl_easy_perform(curl.get());
}

// The servers are shared between tests, so each mail gets a random mark of its own and a search
// cannot pick up another test's mail.
std::string Token() {
  std::random_device rd;
  return "helper-" + std::to_string(rd()) + std::to_string(rd());
}

TEST(StudioServers, DescribesRunningServersAndATreeTheProgramReads) {
  const auto& servers = StudioServers::Get();
  EXPECT_EQ(servers.Host(), "127.0.0.1");
  EXPECT_GT(servers.FtpPort(), 0);
  EXPECT_GT(servers.SmtpPort(), 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(servers.CaFile()));
  EXPECT_TRUE(std::filesystem::is_directory(servers.MailDir()));
  EXPECT_TRUE(std::filesystem::is_regular_file(servers.ClientIni()));

  const auto account = FirstIdentity();
  EXPECT_EQ(account.Port, std::to_string(servers.FtpPort())); // the fixture points the identities here
  std::string listing;
  ASSERT_EQ(ListFolder(account, &listing), CURLE_OK);
  EXPECT_FALSE(listing.empty());
}

TEST(StudioServers, SwitchesHoldForTheirScopeOnly) {
  const auto account = FirstIdentity();
  std::string listing;
  {
    // The switches hold as long as this object lives and are lifted at the closing brace. One
    // refuses logins for this user, the other makes the mail server refuse the message.
    FailureSwitches refuse({{"refuse_logins", {account.User}}, {"smtp_refuse_data", true}});
    EXPECT_EQ(ListFolder(account, &listing), CURLE_LOGIN_DENIED);
    const auto token = Token();
    EXPECT_NE(SendMail(token), CURLE_OK);
    // Nothing is expected here, so the wait is kept to 200 milliseconds: a passing run may have to
    // sit it out in full.
    EXPECT_TRUE(StudioServers::Get().WaitForMails(token, std::chrono::milliseconds(200)).empty());
  }
  // The same login works again right after the block, so the earlier denial came from the switch
  // and not from the account.
  EXPECT_EQ(ListFolder(account, &listing), CURLE_OK);
}

// Checks the envelope separately from the content: the envelope holds the account that logged in
// and the actual recipients, whatever the message's own headers say.
TEST(StudioServers, StoredMailIsFoundWithItsEnvelope) {
  const auto token = Token();
  ASSERT_EQ(SendMail(token), CURLE_OK);
  const auto mails = StudioServers::Get().WaitForMails(token);
  ASSERT_EQ(mails.size(), 1u);
  const auto settings = app::LoadStudioSettings(StudioServers::Get().ClientIni().parent_path(), {});
  EXPECT_EQ(mails[0].Envelope.at("auth_user"), settings.MainUser);
  EXPECT_EQ(mails[0].Envelope.at("rcpt_tos"), nlohmann::json::array({settings.OrdersMailbox}));
  EXPECT_NE(mails[0].Content.find("Subject: " + token), std::string::npos);
}

} // namespace
} // namespace quorvi::test
