// Mailing lists of order numbers to the local studio's orders mailbox, and the numbers
// sent refused from then on.
#include "core/orders/OrderNumberMailing.h"

#include "core/app/StudioSettings.h"
#include "core/db/Sql.h"
#include "core/files/OrderNumber.h"
#include "core/files/Settings.h"

#include "support/ParsedMail.h"
#include "support/StudioServers.h"
#include "support/TempDir.h"
#include "support/TestIdentity.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace quorvi::test {
namespace {

using nlohmann::json;
using orders::MailingOutcome;
namespace texts = orders::texts;

// The mail servers are shared through StudioServers, so mail from other tests may be lying there.
// Tests that send use fresh numbers and find their own mail by searching for them.
class OrderNumberMailingTest : public ::testing::Test {
protected:
  void SetUp() override {
    UseIdentities(ctx, dir);
    // The settings come from the test servers' own ini file, so Send talks to those servers and
    // the expected mailbox and user can be read from ctx.Settings.
    ctx.Settings = app::LoadStudioSettings(StudioServers::Get().ClientIni().parent_path(), {});
    module = std::make_unique<db::Tdm_Main>(ctx);
    module->OpenDatabase();
    mailing = std::make_unique<orders::TOrderNumberMailing>(*module, ctx);
  }

  // Rows of NORDMAIL in the order they were written: number, send date, sent flag.
  std::vector<std::vector<db::Value>> Rows() {
    std::vector<std::vector<db::Value>> rows;
    // Sorted by code, which stands for the order of writing that the tests compare with the order
    // of the list.
    db::Statement statement(module->Db(), "SELECT NUMORDINE, DATAINVIO, INVIATO FROM NORDMAIL ORDER BY CODICE");
    while (statement.Step())
      rows.push_back({statement.Column(0), statement.Column(1), statement.Column(2)});
    return rows;
  }

  void Run(const std::string& sql) {
    db::Execute(module->Db(), sql);
    module->CommitRetaining();
  }

  // Ten characters no other test sends.
  static std::string FreshNumber() { return files::NewOrderNumber(); }

  TempDir dir;
  app::AppContext ctx;
  std::unique_ptr<db::Tdm_Main> module;
  std::unique_ptr<orders::TOrderNumberMailing> mailing;
};

TEST_F(OrderNumberMailingTest, MailsTheListFromTheMainAccountAndRecordsEachNumberInOrder) {
  const std::string first = FreshNumber(), second = FreshNumber(), third = FreshNumber();
  // The second number is handed over in small letters, while the mail and the table are expected
  // to hold it in capitals. The cast to unsigned char is needed because tolower is undefined for
  // negative values.
  std::string typed = second;
  for (char& c : typed)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Opened while the table is still empty. The record count of 3 at the end can then only come
  // from Send reading the query again.
  mailing->SQLNOrdMail().Open();

  const double before = files::Now();
  const MailingOutcome outcome = mailing->Send({first, typed, third});
  EXPECT_TRUE(outcome.Sent);
  EXPECT_EQ(outcome.Message, texts::kOrderListSent);

  const auto mails = StudioServers::Get().WaitForMails(first);
  ASSERT_EQ(mails.size(), 1u);
  // The raw message has CRLF line ends, one number to a line and in the order given. After
  // parsing, the same text is compared with plain line feeds.
  EXPECT_NE(mails[0].Content.find(first + "\r\n" + second + "\r\n" + third + "\r\n"), std::string::npos)
      << mails[0].Content;
  // The envelope is checked as well as the headers, since it decides who receives the mail: the
  // orders mailbox and nobody else.
  EXPECT_EQ(mails[0].Envelope["rcpt_tos"], json({ctx.Settings.OrdersMailbox}));
  EXPECT_EQ(mails[0].Envelope["mail_from"], ctx.Settings.MainUser);
  EXPECT_EQ(mails[0].Envelope["auth_user"], ctx.Settings.MainUser);
  const json mail = ParseMail(mails[0].File);
  EXPECT_EQ(mail["headers"]["subject"], json({"Lista Ordini"}));
  EXPECT_FALSE(mail["headers"].contains("cc"));
  ASSERT_EQ(mail["parts"].size(), 1u);
  EXPECT_EQ(mail["parts"][0]["type"], "text/plain");
  EXPECT_EQ(mail["parts"][0]["text"], first + "\n" + second + "\n" + third + "\n");

  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  const std::string expected[] = {first, second, third};
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i][0].AsString(), expected[i]);
    // Dates are counted in days, so 1.0 / 24 / 60 allows one minute between the clock read before
    // sending and the stored date.
    EXPECT_NEAR(rows[i][1].AsDateTime(), before, 1.0 / 24 / 60);
    EXPECT_TRUE(rows[i][2].AsBoolean());
  }
  EXPECT_EQ(mailing->SQLNOrdMail().RecordCount(), 3) << "the grid's query was read again";

  // Committed: another connection sees them.
  module->CloseDatabase();
  module->OpenDatabase();
  EXPECT_EQ(Rows().size(), 3u);
}

TEST_F(OrderNumberMailingTest, RefusesNumbersInTheListAndNumbersSentWithTheirDate) {
  // Three forms of send date: with time, day alone and NULL. The message shows as much as is
  // stored, so 09:05:07.250 loses its fraction, a plain day gets no time and NULL leaves the end
  // of the sentence empty.
  Run("INSERT INTO NORDMAIL (NUMORDINE, DATAINVIO, INVIATO) VALUES ('Z25001ABCD', '2025-03-02 09:05:07.250', 1), "
      "('Z25002ABCD', '2025-07-14', 1), ('Z25003ABCD', NULL, 1)");
  const std::vector<std::string> entries = {"Z26001AAAA", "Z26002BBBB"};
  // An empty Message means that the number may be added. The entries typed in small letters must
  // be recognised all the same, and the messages show them in capitals.
  const struct {
    std::string Typed;
    std::optional<std::string> Message;
  } cases[] = {
      {"Z26002BBBB", "Ordine numero Z26002BBBB già inserito!"},
      {"z26001aaaa", "Ordine numero Z26001AAAA già inserito!"},
      {"Z25001ABCD", "Ordine numero Z25001ABCD già inviato il 02/03/2025 09:05:07"},
      {"z25002abcd", "Ordine numero Z25002ABCD già inviato il 14/07/2025"},
      {"Z25003ABCD", "Ordine numero Z25003ABCD già inviato il "},
      {"Z26003CCCC", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(mailing->Check(c.Typed, entries), c.Message) << c.Typed;
}

TEST_F(OrderNumberMailingTest, ASecondSendOfANumberIsRefusedWithTheSendDateAndSendsNothing) {
  const std::string number = FreshNumber(), other = FreshNumber();
  ASSERT_TRUE(mailing->Send({number}).Sent);
  // Taken from the stored row and not from the clock, so the expected message cannot be a second
  // off.
  const std::string date = orders::SendDateText(Rows()[0][1]);
  // Nineteen characters are a full date and time: ten for dd/mm/yyyy, a space and eight for
  // hh:mm:ss.
  ASSERT_EQ(date.size(), 19u) << date;

  EXPECT_EQ(mailing->Check(number, {}), "Ordine numero " + number + " già inviato il " + date);
  // One number already sent stops the whole list, so the new one beside it must be neither mailed
  // nor recorded.
  const MailingOutcome again = mailing->Send({other, number});
  EXPECT_FALSE(again.Sent);
  EXPECT_EQ(again.Message, "Ordine numero " + number + " già inviato il " + date);
  EXPECT_EQ(mailing->Send({other, other}).Message, "Ordine numero " + other + " già inserito!");
  EXPECT_EQ(mailing->Send({}).Message, texts::kOrderListEmpty);
  // That no mail came can only be shown by waiting for one, so the wait is kept short.
  EXPECT_TRUE(StudioServers::Get().WaitForMails(other, std::chrono::milliseconds(500)).empty());
  EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(OrderNumberMailingTest, ARefusedMailRecordsNothingAndTheSameListCanBeSentAgain) {
  const std::string first = FreshNumber(), second = FreshNumber();
  {
    // The switch acts for the length of the block. The server takes the login but refuses the
    // message, and in the second block it refuses the login itself; the user sees the same text in
    // both cases.
    FailureSwitches refuse(json{{"smtp_refuse_data", true}});
    const MailingOutcome outcome = mailing->Send({first, second});
    EXPECT_FALSE(outcome.Sent);
    EXPECT_EQ(outcome.Message, texts::kOrderListNotSent);
  }
  EXPECT_TRUE(Rows().empty());
  EXPECT_TRUE(StudioServers::Get().WaitForMails(first, std::chrono::milliseconds(300)).empty());
  {
    FailureSwitches refuse(json{{"refuse_logins", ctx.Settings.MainUser}});
    EXPECT_EQ(mailing->Send({first, second}).Message, texts::kOrderListNotSent);
  }
  EXPECT_TRUE(Rows().empty());

  // The same numbers are accepted now because the failed attempts left no rows that would mark
  // them as sent.
  EXPECT_TRUE(mailing->Send({first, second}).Sent);
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(OrderNumberMailingTest, ARecordingFailureAfterTheMailWentSaysTheListWasSent) {
  // The trigger makes every insert into NORDMAIL fail while reading still works, so Send gets
  // through its checks and the mailing and stumbles only when recording.
  Run("CREATE TRIGGER NO_ROOM BEFORE INSERT ON NORDMAIL BEGIN SELECT RAISE(ABORT, 'disco pieno'); END;");
  const std::string number = FreshNumber();
  try {
    // This failure is thrown and not returned as an outcome. The text must say both that the list
    // has gone out and why it was not recorded, or the user might send it twice.
    mailing->Send({number});
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    EXPECT_NE(std::string(error.what()).find("inviato, ma non è stato possibile registrarlo"), std::string::npos)
        << error.what();
    EXPECT_NE(std::string(error.what()).find("disco pieno"), std::string::npos) << error.what();
  }
  // One mail and no row: the mail goes out before the numbers are recorded.
  EXPECT_EQ(StudioServers::Get().WaitForMails(number).size(), 1u);
  EXPECT_TRUE(Rows().empty());
}

} // namespace
} // namespace quorvi::test
