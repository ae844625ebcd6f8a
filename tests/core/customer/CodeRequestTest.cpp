/*
 * Sends code requests through the local studio servers and checks what is kept on disk and what
 * arrives by mail. Both tests put a random reference into the customer's data, send the request
 * and wait for mails by that reference, so that mails of other tests do not count. The last steps
 * make the server refuse the mail, to show that a failed request still leaves its fields in the
 * main data file.
 */
#include "core/customer/CodeRequest.h"
#include "core/files/Settings.h"

#include "CustomerFixture.h"

#include <random>

using namespace quorvi;
namespace fs = std::filesystem;
using CodeRequestTest = test::CustomerServers;

namespace {

// Short enough to stay on one quoted-printable line of the mail.
std::string Unique(const std::string& prefix) {
  std::random_device rd;
  return prefix + std::to_string(rd());
}

} // namespace

TEST_F(CodeRequestTest, FirstRequestStoresTheCustomerAndMailsTheStudio) {
  files::UserReference fields = Customer();
  fields.ServiceReference = Unique("C");
  EXPECT_TRUE(customer::IsCodeRequestComplete(fields));
  ASSERT_TRUE(customer::SendFirstCodeRequest(Context, fields));
  EXPECT_EQ(files::ReadUserReference(Context.MainDataFile).ServiceReference, fields.ServiceReference);

  const auto mails = Servers->WaitForMails(fields.ServiceReference);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_NE(mails[0].Content.find("RICHIESTA CODICE ATTIVAZIONE"), std::string::npos);
  // The envelope recipient decides where SMTP delivers, whatever the mail's own headers say.
  EXPECT_EQ(mails[0].Envelope.at("rcpt_tos").at(0).get<std::string>(), Context.Settings.CodeRequestMailbox);
}

TEST_F(CodeRequestTest, ServiceRequestCarriesTheActiveCodeAndARefusedMailFails) {
  Context.ActiveIdentityCode = "SCUOLAVERDI";
  files::UserReference fields = Customer();
  fields.ServiceReference = Unique("R");
  ASSERT_TRUE(customer::SendCodeRequest(Context, customer::CodeRequestKind::Service, fields));
  const auto mails = Servers->WaitForMails(fields.ServiceReference);
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_NE(mails[0].Content.find("RICHIESTA CODICE SERVIZIO"), std::string::npos);
  EXPECT_NE(mails[0].Content.find("SCUOLAVERDI"), std::string::npos);

  // One empty field is enough to make the request incomplete: the others keep their values.
  fields.IdentityName.clear();
  EXPECT_FALSE(customer::IsCodeRequestComplete(fields));
  fields.IdentityName = "Scuola";
  test::FailureSwitches refuse(nlohmann::json{{"smtp_refuse_data", true}});
  EXPECT_FALSE(customer::SendFirstCodeRequest(Context, fields));
  EXPECT_EQ(files::ReadUserReference(Context.MainDataFile).IdentityName, "Scuola"); // kept for the retry
}
