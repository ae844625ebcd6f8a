// An order reaches the studio exactly once: the confirming process killed at every step
// and started again, a connection lost after the message went, a full disk after the
// studio accepted, a server that never answers QUIT.
#include "core/net/MimeEncoding.h"
#include "core/orders/ConfirmOrder.h"
#include "core/orders/OrderTexts.h"

#include "ConfirmOrderFixture.h"
#include "support/FullDiskVfs.h"

#include <nlohmann/json.hpp>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace quorvi::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using orders::ConfirmResult;
using orders::ConfirmStep;
namespace texts = orders::texts;

// Finds a header by the line break before its name, so "Subject" does not match inside
// "X-Subject", and a header on the very first line is not found. The value ends at the next line
// break; folded lines are not joined. An absent header gives an empty string.
std::string Header(const StoredMail& mail, const std::string& name) {
  const size_t at = mail.Content.find("\r\n" + name + ": ");
  if (at == std::string::npos)
    return {};
  // The 4 covers the line break before the name and the ": " after it, two characters each.
  const size_t start = at + name.size() + 4;
  return mail.Content.substr(start, mail.Content.find("\r\n", start) - start);
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first line of a file's base64 as a mail carries it.
std::string Base64Of(const std::string& bytes) {
  // 57 bytes make 19 groups of three and so 76 base64 characters, the longest line MIME allows. A
  // longer piece could not be found in the mail, because a line break would cut through it.
  return net::Base64(std::string_view(bytes).substr(0, 57));
}

class ExactlyOnceTest : public ConfirmOrderFixture {
protected:
  // The disk switch is static and outlives a test object, so it is cleared before the fixture sets
  // anything up.
  void SetUp() override {
    FullDiskVfs::SetFull(false);
    ConfirmOrderFixture::SetUp();
  }
  // An ASSERT can leave a test while the disk is still "full"; clearing it here keeps that from
  // reaching the next test.
  void TearDown() override { FullDiskVfs::SetFull(false); }

  // The program ends (its database closed as on quit) and starts again: the start-up
  // finishes what an accepted order left, then the order window opens on the order.
  std::vector<std::string> Restart() {
    // The editor works on the module's database, so it goes first.
    editor.reset();
    module.reset();
    module = std::make_unique<db::Tdm_Main>(ctx);
    module->OpenDatabase();
    // This runs before the order is opened, so the editor loads what the start-up has made of it.
    // The returned numbers are those of the orders finished here.
    const std::vector<std::string> finished = orders::FinishAcceptedOrders(*module, ctx);
    Open(Code);
    return finished;
  }

  // Confirms in a child process that is killed the moment it reaches `stop` (with
  // `duringPdf`, halfway through writing the PDF instead); true when it was killed.
  bool ConfirmKilledAt(ConfirmStep stop, bool duringPdf = false) {
    // Both are closed before the fork because an SQLite connection must not be carried into a
    // child process. The child opens its own.
    editor.reset();
    module.reset();
    const pid_t child = fork();
    if (child == 0) {
      module = std::make_unique<db::Tdm_Main>(ctx);
      module->OpenDatabase();
      Open(Code);
      // Set in the child's copy of the memory, so the parent's services stay as they were and its
      // later Confirm() runs undisturbed.
      services.Reached = [stop, duringPdf](ConfirmStep step) {
        // SIGKILL cannot be caught and runs no destructors, so nothing gets tidied up or flushed
        // on the way out.
        if (step == stop && !duringPdf)
          ::raise(SIGKILL);
      };
      if (duringPdf)
        services.WritePdf = [](const orders::OrderReportData&, const std::filesystem::path& file, std::string&) {
          // The temporary stream is closed at the end of this statement, so the half-written file
          // is really on disk when the kill comes.
          std::ofstream(file, std::ios::binary) << "%PDF-1.4\n% half";
          ::raise(SIGKILL);
          return false;
        };
      prompts.Answers = {true};
      orders::ConfirmOrder(*editor, {}, services);
      // Reached only if the step never came. The child then leaves with code 0, without running
      // the rest of the test program, and the function returns false.
      editor.reset();
      module.reset();
      ::_exit(0);
    }
    // Waiting for the child's end comes before Restart(), so two processes never have the database
    // open together.
    int status = 0;
    ::waitpid(child, &status, 0);
    Restart();
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  // Picks the studio's copies out of the mails found for this order's number by their exact
  // subject, so other mails, such as the customer's receipt, do not count.
  std::vector<StoredMail> Notifications() {
    std::vector<StoredMail> found;
    for (StoredMail& mail : StudioServers::Get().WaitForMails(Number()))
      if (Header(mail, "Subject") == "Ordine QUORVI")
        found.push_back(std::move(mail));
    return found;
  }
  size_t Receipts() { return Mails("ORDINE n. " + Number()).size(); }
  // Derived from the context and the order number alone, so a test can work out the expected ID
  // without looking at what was sent.
  std::string MessageId() { return orders::OrderMessageId(ctx, Number()); }

  // Each test that restarts must set this while its editor is still open: Restart() and the child
  // process open the order by this code.
  int64_t Code = -1;
};

// Each round makes a new order, kills the confirming child at one step, restarts and confirms
// again in this process. Whatever the step, one notification and one receipt must exist at the
// end.
TEST_F(ExactlyOnceTest, KilledAtEveryStepTheStudioGetsTheOrderOnce) {
  const struct {
    ConfirmStep Step;
    bool DuringPdf;
    const char* Name;
  } steps[] = {{ConfirmStep::Dated, false, "after the date"},
               {ConfirmStep::OrderFileWritten, false, "after the order file"},
               {ConfirmStep::PdfWritten, true, "during the PDF"},
               {ConfirmStep::PdfWritten, false, "after the PDF"},
               {ConfirmStep::Recorded, false, "after the sending was recorded"},
               {ConfirmStep::Accepted, false, "after the acceptance, before the close"},
               {ConfirmStep::Closed, false, "after the close, before the receipt"},
               {ConfirmStep::ReceiptStarting, false, "during the receipt"}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    // From the second round on, an editor is left on the previous, closed order; the program is
    // restarted before a new order is made.
    if (editor)
      Restart();
    SmallOrder(1);
    Code = editor->OrderCode();
    ASSERT_TRUE(ConfirmKilledAt(step.Step, step.DuringPdf));
    // Drops what the restart may have shown, so that Messages[0] below belongs to the second
    // confirmation.
    prompts.Messages.clear();
    // If the kill came before the acceptance, this call sends the order; from the acceptance on,
    // it must recognise that the studio has it and not send it again.
    EXPECT_EQ(Confirm(), ConfirmResult::Confirmed);
    EXPECT_TRUE(Closed());
    const auto notices = Notifications();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(Header(notices[0], "Message-ID"), MessageId());
    EXPECT_NE(notices[0].Content.find(Base64Of(ReadAll(orders::OrderPdfPath(ctx, Number())))), std::string::npos)
        << "the whole PDF went";
    EXPECT_EQ(Receipts(), 1u);
    // The comparison relies on the declared order of ConfirmStep: Accepted, Closed and
    // ReceiptStarting must not come before Accepted.
    if (step.Step >= ConfirmStep::Accepted) {
      ASSERT_FALSE(prompts.Messages.empty());
      // rfind with position 0 tries only the start of the text, so this checks a prefix.
      EXPECT_EQ(prompts.Messages[0].rfind(texts::kAlreadyReceived, 0), 0u) << prompts.Messages[0];
    }
    // Each round a new order: the next one starts from fresh favourites.
    Run("DELETE FROM PREFERITE");
  }
}

TEST_F(ExactlyOnceTest, UnknownOutcomeFreezesTheOrderAndTheResendIsTheSameMessage) {
  SmallOrder(1);
  Code = editor->OrderCode();
  {
    // The connection breaks after the message went, so the program cannot know whether it was
    // accepted. The two notifications counted at the end show that this one did arrive.
    FailureSwitches drop(json{{"smtp_drop_after_data", true}});
    EXPECT_EQ(Confirm(), ConfirmResult::Failed);
  }
  EXPECT_EQ(prompts.Messages, std::vector<std::string>{texts::kOutcomeUnknown});
  EXPECT_FALSE(Closed());
  // The stored message has to survive the failure, since the resend must repeat it byte for byte.
  EXPECT_TRUE(fs::exists(orders::StoredMessagePath(ctx, Number())));

  // Frozen: no line, note or mode changes, across a restart too.
  Restart();
  // Taken only after Restart(), which replaces the editor and would leave an earlier reference
  // dangling.
  orders::OrderSession& session = editor->Session();
  EXPECT_EQ(session.Sending(), orders::SendingState::Sending);
  prompts.Messages.clear();
  EXPECT_FALSE(session.SetCustomerNote("una nota"));
  EXPECT_EQ(prompts.Messages, std::vector<std::string>{texts::kOrderBeingSent});
  // The choice must have no effect: the stored mode is still 1 afterwards.
  editor->Summary().ChooseMode(db::OrderMode::ShopCard);
  EXPECT_EQ(Count("ORDERMODE"), 1);
  EXPECT_FALSE(session.GuardOpenOrder());

  // A refusal of the copy says nothing of the first one: the order stays frozen.
  {
    FailureSwitches refuse(json{{"smtp_refuse_data", true}});
    EXPECT_EQ(Confirm(), ConfirmResult::Failed);
  }
  EXPECT_EQ(editor->Session().Sending(), orders::SendingState::Sending);

  prompts.Messages.clear();
  ASSERT_EQ(Confirm(), ConfirmResult::Confirmed);
  EXPECT_TRUE(Closed());
  const auto notices = Notifications();
  // One copy from the dropped connection and one from the last attempt; the refused attempt adds
  // none. Equal bytes and an equal Message-ID mark them as the same order.
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].Content, notices[1].Content) << "byte for byte";
  EXPECT_EQ(Header(notices[0], "Message-ID"), MessageId());
  EXPECT_EQ(PdfWrites, 1) << "the frozen order's files are not rebuilt";
  EXPECT_EQ(Receipts(), 1u);
}

TEST_F(ExactlyOnceTest, FullDiskAfterTheAcceptanceIsFinishedAtTheNextStart) {
  SmallOrder(1);
  Code = editor->OrderCode();
  // The disk fills before the acceptance can be written to the database: the stored
  // message's rename still records it.
  services.Reached = [](ConfirmStep step) {
    if (step == ConfirmStep::Recorded)
      FullDiskVfs::SetFull(true);
  };
  // The studio's acceptance decides the result, so the call reports Confirmed although the
  // database could not be written.
  EXPECT_EQ(Confirm(), ConfirmResult::Confirmed);
  ASSERT_EQ(prompts.Messages.size(), 1u);
  EXPECT_EQ(prompts.Messages[0].rfind("L'ordine è stato ricevuto dal laboratorio, ma non è stato possibile", 0), 0u)
      << prompts.Messages[0];
  EXPECT_EQ(Receipts(), 0u);

  // The hook goes as well as the full disk, or the next confirmation to reach Recorded would fill
  // the disk again.
  FullDiskVfs::SetFull(false);
  services.Reached = nullptr;
  EXPECT_EQ(Restart(), std::vector<std::string>{Number()});
  EXPECT_TRUE(Closed());
  prompts.Messages.clear();
  // Confirming once more must not notify the studio again; by its end the missing receipt has gone
  // out.
  ASSERT_EQ(Confirm(), ConfirmResult::Confirmed);
  EXPECT_EQ(prompts.Messages[0].rfind(texts::kAlreadyReceived, 0), 0u);
  EXPECT_EQ(Notifications().size(), 1u);
  EXPECT_EQ(Receipts(), 1u);
}

TEST_F(ExactlyOnceTest, StalledQuitEndsAtTheDeadlineWithTheOrderClosed) {
  SmallOrder(1);
  ctx.Settings.MailDeadlineSeconds = 3;
  FailureSwitches stall(json{{"smtp_ignore_quit", true}});
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(Confirm(), ConfirmResult::Confirmed);
  // The 20 seconds leave a slow machine room above the 3 second deadline, yet stay below a single
  // 30 second wait for QUIT.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << "not the 30 s of each QUIT";
  EXPECT_TRUE(Closed());
  EXPECT_EQ(Notifications().size(), 1u);
}

// With 1.5 seconds for each reply and 2 seconds in all, the first reply comes in time but the
// second would need 3. The deadline passes before the message is handed over, so the outcome is
// known and the order must not be frozen.
TEST_F(ExactlyOnceTest, SlowServerIsLeftAtTheDeadlineAndTheOrderStaysConfirmable) {
  SmallOrder(1);
  ctx.Settings.MailDeadlineSeconds = 2;
  {
    FailureSwitches slow(json{{"smtp_reply_delay_ms", 1500}});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Confirm(), ConfirmResult::Failed);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(6));
  }
  const std::string unreachable = net::MailFailureAdvice({net::MailFailure::Unreachable});
  EXPECT_EQ(prompts.Messages, std::vector<std::string>{net::WithAdvice(texts::kNotificationFailed, unreachable)});
  EXPECT_EQ(editor->Session().Sending(), orders::SendingState::None);
  prompts.Messages.clear();
  ctx.Settings.MailDeadlineSeconds = 45;
  EXPECT_EQ(Confirm(), ConfirmResult::Confirmed);
  EXPECT_EQ(Notifications().size(), 1u);
}

TEST_F(ExactlyOnceTest, CancelBeforeTheHandOverSendsNothing) {
  SmallOrder(1);
  // Sets Cancel before the sending starts and still passes on the acceptance callback, so the real
  // sending code meets the cancellation itself.
  services.SendMail = [](const std::string&, const orders::MailSend& send, const std::function<void()>& accepted) {
    net::SendControl control;
    control.Accepted = accepted;
    control.Cancel = true;
    return send(control);
  };
  EXPECT_EQ(Confirm(), ConfirmResult::Failed);
  EXPECT_EQ(prompts.Messages, std::vector<std::string>{texts::kSendCancelled});
  EXPECT_EQ(editor->Session().Sending(), orders::SendingState::None);
  EXPECT_TRUE(Notifications().empty());
}

TEST_F(ExactlyOnceTest, AnEmptyOrderIsRefused) {
  AddCustomer();
  Open();
  EXPECT_EQ(orders::ConfirmOrder(*editor, {}, services), ConfirmResult::Stopped);
  EXPECT_EQ(prompts.Messages, std::vector<std::string>{texts::kEmptyOrder});
  // Stopped, not Failed, and no PDF: the order is turned down before any file is made for it.
  EXPECT_EQ(PdfWrites, 0);
}

} // namespace
} // namespace quorvi::test
