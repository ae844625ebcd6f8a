/*
 * Composes mails and sends them over SMTPS with libcurl, judging the result from the server's
 * replies rather than from curl's return code alone. Prepare checks the addresses and builds the
 * message; Send then runs one transfer with two callback objects. Dialogue follows commands and
 * replies through the debug stream, and Upload supplies the message bytes and answers requests to
 * cancel. When the transfer ends, Send turns what both have recorded into a SendOutcome and the
 * failure detail. Host, port and account have to be set on the client first, for which UseAccount
 * serves.
 */
#include "core/net/SmtpClient.h"

#include "core/app/DiagnosticLog.h"
#include "core/app/StudioSettings.h"
#include "core/net/CurlHandles.h"
#include "core/net/MailHeaders.h"
#include "core/net/MailMessage.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <strings.h>

namespace quorvi::net {
namespace fs = std::filesystem;

namespace {

// Follows the SMTP dialogue through libcurl's debug stream and writes one log line per
// step. Commands are only classified, never logged, so credentials cannot leak.
class Dialogue {
public:
  // `deadlineSeconds` and `stallSeconds` are the options of `curl`'s transfer.
  Dialogue(TSmtpClient& client, std::string sender, std::vector<std::string> recipients, SendControl* control,
           CURL* curl, int deadlineSeconds, int stallSeconds)
      : Client_(client), Sender_(std::move(sender)), Recipients_(std::move(recipients)), Control_(control), Curl_(curl),
        DeadlineSeconds_(deadlineSeconds), StallSeconds_(std::max(1, stallSeconds)) {}

  // The data has no terminating NUL, hence the view with its length. Outgoing headers are the SMTP
  // commands and incoming ones the replies; the message body, TLS bytes and curl's own remarks are
  // passed over.
  static int Callback(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    auto& self = *static_cast<Dialogue*>(user);
    const std::string_view text(data, size);
    if (type == CURLINFO_HEADER_OUT)
      self.Command(text);
    else if (type == CURLINFO_HEADER_IN)
      self.ReplyLines(text);
    return 0;
  }

  // After the transfer: a dialogue that never reached MAIL FROM failed to log in.
  void Finish(const std::string& curlError) {
    // While the stage is still Greeting, the last reply is at best the server's welcome and
    // explains nothing, so curl's error text is logged. Later the last reply, such as a refused
    // AUTH, is the better reason.
    if (!LoginLogged_)
      Client_.AddLog("Login: " + (LastReply_.empty() || Stage_ == Stage::Greeting ? curlError : LastReply_));
  }

  bool DataAccepted() const { return DataAccepted_; }
  // The server answered the message itself, yes or no.
  bool DataAnswered() const { return DataAnswered_; }
  // The server's SIZE limit from its EHLO reply; 0 when it gave none.
  int64_t SizeLimit() const { return SizeLimit_; }
  // The first refusal (4xx or 5xx) before QUIT, 0 when none; and whether it answered
  // the authentication.
  int RefusalCode() const { return RefusalCode_; }
  // RefusalStage_ starts as Greeting, so this is false when nothing was refused.
  bool RefusalAnsweredAuth() const { return RefusalStage_ == Stage::Auth; }
  // Every reply's code by step, e.g. "greeting=220 ehlo=250 auth=235 mail=250 rcpt=250".
  const std::string& Codes() const { return Codes_; }

private:
  // The step whose reply is awaited. The order must match kStageNames in Reply, which is indexed
  // by it. Message has no command of its own: Reply enters it from Data.
  enum class Stage { Greeting, Hello, Auth, MailFrom, Recipient, Data, Message, Quit };

  static bool StartsWith(std::string_view text, std::string_view word) {
    return text.size() >= word.size() && strncasecmp(text.data(), word.data(), word.size()) == 0;
  }

  // Moves the stage before the reply to this command is read. A line that matches none of the
  // words, such as a further line of the authentication exchange, leaves the stage as it is.
  void Command(std::string_view line) {
    if (StartsWith(line, "EHLO") || StartsWith(line, "HELO")) {
      Stage_ = Stage::Hello;
    } else if (StartsWith(line, "AUTH")) {
      Stage_ = Stage::Auth;
    } else if (StartsWith(line, "MAIL FROM")) {
      // Reaching MAIL FROM means the login is over, so the reply before it (to AUTH, or to EHLO
      // without a user) is logged as its result. The flag keeps Finish from logging a second one.
      if (!LoginLogged_)
        Client_.AddLog("Login: " + LastReply_);
      LoginLogged_ = true;
      Stage_ = Stage::MailFrom;
    } else if (StartsWith(line, "RCPT TO")) {
      Stage_ = Stage::Recipient;
    } else if (StartsWith(line, "DATA")) {
      Stage_ = Stage::Data;
    } else if (StartsWith(line, "QUIT")) {
      Stage_ = Stage::Quit;
    }
  }

  // One call may bring several lines. For "250-SIZE 10240000" followed by "250 HELP", both go to
  // Extension after EHLO, but only the second goes to Reply, so a reply counts once however many
  // lines it has.
  void ReplyLines(std::string_view text) {
    while (!text.empty()) {
      size_t end = text.find('\n');
      std::string_view line = text.substr(0, end);
      text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
      if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
      if (Stage_ == Stage::Hello && line.size() > 4)
        Extension(line.substr(4));
      // "250-..." continues a reply, "250 ..." ends it.
      if (line.size() >= 3 && (line.size() == 3 || line[3] == ' '))
        Reply(line);
    }
  }

  // "SIZE 10240000" announces the largest message; "SIZE" or "SIZE 0" none.
  void Extension(std::string_view keyword) {
    if (!StartsWith(keyword, "SIZE") || (keyword.size() > 4 && keyword[4] != ' '))
      return;
    // Cuts "SIZE " to leave the digits; a bare "SIZE" has only four characters, hence the minimum.
    // Where no number can be read, or it overflows, from_chars leaves the limit at 0, which means
    // none.
    keyword.remove_prefix(std::min<size_t>(5, keyword.size()));
    int64_t limit = 0;
    std::from_chars(keyword.data(), keyword.data() + keyword.size(), limit);
    SizeLimit_ = std::max<int64_t>(0, limit);
  }

  // Needs a line of at least three characters, which ReplyLines ensures. Takes the code, notes it
  // for the diagnostic line, and then logs or acts according to the stage.
  void Reply(std::string_view line) {
    int code = 0;
    std::from_chars(line.data(), line.data() + 3, code);
    LastReply_ = std::string(line);
    static constexpr const char* kStageNames[] = {"greeting", "ehlo", "auth",    "mail",
                                                  "rcpt",     "data", "message", "quit"};
    if (!Codes_.empty())
      Codes_ += ' ';
    Codes_ += kStageNames[static_cast<int>(Stage_)];
    Codes_ += '=';
    Codes_ += std::to_string(code);
    // Only the first refusal is kept, since later ones may merely follow from it: after "rcpt=550
    // data=503" the code stays 550.
    if (code >= 400 && RefusalCode_ == 0 && Stage_ != Stage::Quit) {
      RefusalCode_ = code;
      RefusalStage_ = Stage_;
    }
    switch (Stage_) {
    case Stage::MailFrom: Client_.AddLog("Mail from " + Sender_ + ": " + LastReply_); break;
    case Stage::Recipient:
      // Replies carry no address, so they are matched to the recipients by order. This holds
      // because Send fills the envelope from the same list in the same order.
      Client_.AddLog("Mail to " + (Next_ < Recipients_.size() ? Recipients_[Next_++] : std::string()) + ": " +
                     LastReply_);
      break;
    case Stage::Data:
      // 354 asks for the message, so the next reply is the verdict on it. With another code the
      // server did not take up DATA, and the stage stays.
      if (code == 354) {
        Stage_ = Stage::Message;
        break;
      }
      Client_.AddLog("Send: " + LastReply_);
      break;
    case Stage::Message:
      DataAnswered_ = true;
      DataAccepted_ = code >= 200 && code < 300;
      Client_.AddLog("Send: " + LastReply_);
      // Recorded before QUIT: whatever happens next, the server has the message.
      if (DataAccepted_ && Control_ && Control_->Accepted)
        Control_->Accepted();
      if (DataAccepted_)
        LimitQuitWait();
      break;
    case Stage::Quit: Client_.AddLog("Logout: " + LastReply_); break;
    default: break;
    }
  }

  // libcurl waits for the reply to QUIT with the response time-out alone, past the
  // deadline; once the message is accepted only what is left of the deadline is given.
  void LimitQuitWait() {
    if (DeadlineSeconds_ <= 0)
      return;
    // With a deadline of 60 and a stall time of 30 seconds, 50 seconds gone leave a wait of 10,
    // and 5 gone leave 30 rather than 55. Past the deadline one second still remains.
    const auto left = std::chrono::duration_cast<std::chrono::seconds>(
        Started_ + std::chrono::seconds(DeadlineSeconds_) - std::chrono::steady_clock::now());
    curl_easy_setopt(Curl_, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::clamp<long>(left.count(), 1L, StallSeconds_));
  }

  TSmtpClient& Client_;
  std::string Sender_;
  std::vector<std::string> Recipients_;
  SendControl* Control_;
  CURL* Curl_;
  int DeadlineSeconds_;
  // At least 1, set by the constructor: std::clamp in LimitQuitWait needs an upper bound that is
  // not below its lower one.
  long StallSeconds_;
  // Taken when the object is built, just before the transfer, to stand in for the start of curl's
  // own deadline.
  std::chrono::steady_clock::time_point Started_ = std::chrono::steady_clock::now();
  size_t Next_ = 0;
  Stage Stage_ = Stage::Greeting;
  std::string LastReply_;
  int RefusalCode_ = 0;
  std::string Codes_;
  Stage RefusalStage_ = Stage::Greeting;
  int64_t SizeLimit_ = 0;
  bool LoginLogged_ = false;
  bool DataAnswered_ = false;
  bool DataAccepted_ = false;
};

// Hands the message to libcurl and tells the control when the last byte went.
class Upload {
public:
  // `limit` gives the server's size limit once known (0: none); a message over it is
  // never handed over, whether the server checked the announced size or not.
  Upload(const std::string& message, SendControl* control, std::function<int64_t()> limit)
      : Message_(message), Control_(control), Limit_(std::move(limit)) {}

  // Called repeatedly by libcurl for the next piece. Once all bytes are out, n is 0, which tells
  // libcurl that the upload is complete.
  static size_t Read(char* buffer, size_t size, size_t count, void* user) {
    auto& self = *static_cast<Upload*>(user);
    const int64_t limit = self.Limit_();
    if (limit > 0 && static_cast<int64_t>(self.Message_.size()) > limit) {
      self.OverLimit_ = true;
      return CURL_READFUNC_ABORT;
    }
    const size_t n = std::min(size * count, self.Message_.size() - self.Offset_);
    std::memcpy(buffer, self.Message_.data() + self.Offset_, n);
    self.Offset_ += n;
    // HandedOver_ makes the callback run once, even though libcurl may call again to learn of the
    // end.
    if (self.Offset_ == self.Message_.size() && !self.HandedOver_) {
      self.HandedOver_ = true;
      if (self.Control_ && self.Control_->HandedOver)
        self.Control_->HandedOver();
    }
    return n;
  }

  // A result other than 0 makes libcurl abort the transfer. After the hand-over a request to
  // cancel is ignored, because the server may already have the message and stopping could not take
  // it back.
  static int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& self = *static_cast<Upload*>(user);
    if (!self.Control_ || self.HandedOver_)
      return 0;
    const SendControl& control = *self.Control_;
    return control.CancelRequested() ? 1 : 0;
  }

  bool HandedOver() const { return HandedOver_; }
  bool OverLimit() const { return OverLimit_; }

private:
  // A reference, not a copy: the prepared mail must outlive the transfer.
  const std::string& Message_;
  SendControl* Control_;
  std::function<int64_t()> Limit_;
  bool OverLimit_ = false;
  size_t Offset_ = 0;
  bool HandedOver_ = false;
};

// The executable's name without folder and last extension, read from Linux's /proc; empty when the
// link cannot be read.
std::string ProgramName() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).stem().string();
}

// Pieces that cannot be formatted are dropped without a log line; Prepare reports invalid
// addresses in its own pass over the lists.
std::vector<std::string> FormattedList(const std::string& list) {
  std::vector<std::string> out;
  for (const std::string& piece : SplitAddressList(list))
    if (auto formatted = FormatRecipient(piece))
      out.push_back(*formatted);
  return out;
}

std::string SmtpUrl(const std::string& host, const std::string& port) {
  return ServerUrl("smtps", host, port);
}

} // namespace

SmtpOptions SmtpOptionsFrom(const app::StudioSettings& settings) {
  SmtpOptions options;
  options.ConnectTimeoutSeconds = settings.ConnectTimeoutSeconds;
  options.StallTimeoutSeconds = settings.StallTimeoutSeconds;
  options.DeadlineSeconds = settings.MailDeadlineSeconds;
  options.CaBundle = settings.CaBundle;
  return options;
}

TSmtpClient::TSmtpClient(SmtpOptions options) : Options_(std::move(options)) {}

// Clears the content only. Account, charset, ReplyTo and log stay, so the client can be filled
// again for another mail.
void TSmtpClient::ResetMessage() {
  TextBody.clear();
  HtmlBody.clear();
  Attachments.clear();
}

bool TSmtpClient::AddAttachment(const std::string& fileName) {
  std::error_code ec;
  // The whole name is tried as a file first, so an existing "a=b.txt" is not split. Otherwise the
  // first "=" divides it: for "logo=/tmp/x.png" the file checked is "/tmp/x.png".
  const size_t equals = fs::is_regular_file(fileName, ec) ? std::string::npos : fileName.find('=');
  const std::string file = equals == std::string::npos ? fileName : fileName.substr(equals + 1);
  if (file.empty() || !fs::is_regular_file(file, ec))
    return false;
  // Stored with its "cid=" part, which marks it as inline when the message is composed.
  Attachments.push_back(fileName);
  return true;
}

void TSmtpClient::AddLog(const std::string& line) {
  Log_ += line + "\r\n";
}

// An Unknown outcome also gives false, although the server may hold the mail. A caller that must
// tell the two apart, for instance before sending again, uses Prepare and Send.
bool TSmtpClient::SendMail(const std::string& sender, const std::string& to, const std::string& cc,
                           const std::string& bcc, const std::string& subject) {
  try {
    const std::optional<PreparedMail> mail = Prepare(sender, to, cc, bcc, subject);
    return mail && Send(*mail) == SendOutcome::Accepted;
  } catch (const std::runtime_error& e) {
    AddLog(std::string("Send: ") + e.what());
    return false;
  }
}

std::optional<PreparedMail> TSmtpClient::Prepare(const std::string& sender, const std::string& to,
                                                 const std::string& cc, const std::string& bcc,
                                                 const std::string& subject, const std::string& messageId) {
  // The log is cleared here and not in Send, so sending one prepared mail again adds to the same
  // log.
  ClearLog();
  Failure_ = {};
  Failure_.Class = MailFailure::StudioSettings; // until the addresses are found sound
  PreparedMail mail;
  mail.SenderAddress = AddressPart(sender);
  const auto from = FormatRecipient(sender);
  if (!from) {
    AddLog("Mail from " + EncodeHeaderText(mail.SenderAddress) + ": invalid address");
    return std::nullopt;
  }
  // An empty cc or bcc leaves empty pieces between the commas; these are skipped without a log
  // line.
  for (const std::string& piece : SplitAddressList(to + "," + cc + "," + bcc)) {
    const std::string address = AddressPart(piece);
    if (address.empty())
      continue;
    if (!IsValidAddress(address)) {
      AddLog("Mail to " + EncodeHeaderText(address) + ": invalid address");
      continue;
    }
    mail.Recipients.push_back(address);
  }
  if (mail.Recipients.empty()) {
    AddLog("Login: no valid recipient");
    return std::nullopt;
  }
  // The bcc list is left out of the headers; its addresses appear in the envelope alone.
  const MailHeaderInput header{*from,
                               FormattedList(to),
                               FormattedList(cc),
                               subject,
                               std::time(nullptr),
                               ProgramName(),
                               messageId.empty() ? MessageIdFor(mail.SenderAddress) : messageId,
                               IsValidAddress(AddressPart(ReplyTo)) ? AddressPart(ReplyTo) : std::string(),
                               AutoSubmitted};
  mail.Message = ComposeMail(header, *this);
  Failure_ = {};
  return mail;
}

SendOutcome TSmtpClient::Send(const PreparedMail& mail, SendControl* control) {
  Failure_ = {};
  const std::string url = SmtpUrl(Host, Port);
  if (mail.Recipients.empty() || url.empty()) {
    Failure_.Class = MailFailure::StudioSettings;
    AddLog(url.empty() ? "Login: invalid host or port" : "Login: no valid recipient");
    return SendOutcome::NotSent;
  }
  CurlSlist envelope;
  for (const std::string& address : mail.Recipients)
    envelope.Append("<" + address + ">");

  CurlEasy curl = NewCurlEasy();
  CURL* c = curl.get();
  Dialogue dialogue(*this, mail.SenderAddress, mail.Recipients, control, c, Options_.DeadlineSeconds,
                    Options_.StallTimeoutSeconds);
  // Passed as a function because the limit becomes known only during the transfer, with the reply
  // to EHLO.
  Upload upload(mail.Message, control, [&dialogue] { return dialogue.SizeLimit(); });
  char errorBuffer[CURL_ERROR_SIZE] = {};

  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtps");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  // Keeps libcurl from using signals for its time-outs, which matters when sends run on their own
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!Options_.CaBundle.empty())
    curl_easy_setopt(c, CURLOPT_CAINFO, Options_.CaBundle.c_str());
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, static_cast<long>(Options_.ConnectTimeoutSeconds));
  // This limit covers waiting for a reply; the low-speed pair below covers an upload that moves
  // less than one byte a second for the same time. CURLOPT_TIMEOUT bounds the whole transfer, with
  // 0 for no bound.
  curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(Options_.StallTimeoutSeconds));
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(Options_.StallTimeoutSeconds));
  curl_easy_setopt(c, CURLOPT_TIMEOUT, static_cast<long>(std::max(0, Options_.DeadlineSeconds)));
  if (!User.empty()) {
    curl_easy_setopt(c, CURLOPT_USERNAME, User.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, Password.c_str());
  }
  curl_easy_setopt(c, CURLOPT_MAIL_FROM, ("<" + mail.SenderAddress + ">").c_str());
  // libcurl does not copy this list, so `envelope` has to live until the transfer is over.
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT, envelope.get());
  // A refused recipient does not end the transfer as long as another one is accepted.
  curl_easy_setopt(c, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
  curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(c, CURLOPT_READFUNCTION, &Upload::Read);
  curl_easy_setopt(c, CURLOPT_READDATA, &upload);
  curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mail.Message.size()));
  // Despite its name this has to be 0 for the progress callback, and with it cancelling, to work.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Upload::Progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &upload);
  // The connection closes after the mail, so QUIT and its reply belong to this call.
  curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
  // libcurl calls the debug function only in verbose mode. Without it Dialogue would see no
  // replies, and a mail that was accepted would end as Unknown.
  curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &Dialogue::Callback);
  curl_easy_setopt(c, CURLOPT_DEBUGDATA, &dialogue);

  const CURLcode rc = curl_easy_perform(c);
  const std::string curlText = errorBuffer[0] ? errorBuffer : curl_easy_strerror(rc);
  dialogue.Finish(curlText);
  // Reads Failure_ at the time of the call, so the class has to be set before the last use below.
  const auto logDiagnostic = [&](const char* outcome) {
    app::LogDiagnostic("smtp", Host + ":" + Port + " " + outcome + " class=" + MailFailureName(Failure_.Class) +
                                   " size=" + std::to_string(mail.Message.size()) +
                                   " limit=" + std::to_string(dialogue.SizeLimit()) + " replies: " + dialogue.Codes() +
                                   (rc == CURLE_OK ? std::string() : " curl: " + curlText));
  };
  // Comes before any look at `rc`: a time-out while waiting for the reply to QUIT makes curl
  // report an error though the server has taken the message, and calling that a failure would
  // invite a second copy.
  if (dialogue.DataAccepted()) {
    logDiagnostic("accepted");
    return SendOutcome::Accepted;
  }
  if (rc == CURLE_ABORTED_BY_CALLBACK && !upload.HandedOver()) {
    AddLog("Send: cancelled");
    logDiagnostic("cancelled");
    return SendOutcome::Cancelled;
  }
  Failure_.Class = upload.OverLimit() ? MailFailure::TooLarge
                                      : ClassifyMailFailure(rc, dialogue.RefusalCode(), dialogue.RefusalAnsweredAuth());
  Failure_.MessageBytes = static_cast<int64_t>(mail.Message.size());
  Failure_.LimitBytes = dialogue.SizeLimit();
  if (upload.OverLimit())
    AddLog("Send: " + std::to_string(mail.Message.size()) + " bytes exceed the server's SIZE " +
           std::to_string(dialogue.SizeLimit()));
  // Handed over but unanswered leaves the result open, while a refusal after the last byte is a
  // definite NotSent.
  const bool unknown = upload.HandedOver() && !dialogue.DataAnswered();
  logDiagnostic(unknown ? "unanswered" : "not-sent");
  return unknown ? SendOutcome::Unknown : SendOutcome::NotSent;
}

// AutoSubmitted and ReplyTo are written for both accounts, so a client switched from NoReply to
// Main does not keep the automatic marking.
std::string UseAccount(TSmtpClient& client, const app::StudioSettings& settings, MailAccount account) {
  client.Host = settings.SmtpHost;
  client.Port = settings.SmtpPort;
  client.User = account == MailAccount::Main ? settings.MainUser : settings.NoReplyUser;
  client.Password = account == MailAccount::Main ? settings.MainPassword : settings.NoReplyPassword;
  client.AutoSubmitted = account == MailAccount::NoReply;
  client.ReplyTo = account == MailAccount::NoReply ? settings.StudioContact : std::string();
  return client.User;
}

} // namespace quorvi::net
