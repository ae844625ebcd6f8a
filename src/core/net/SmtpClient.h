#pragma once
// The mail client: one mail per object. The message is multipart/mixed holding a
// multipart/related holding a multipart/alternative with the text and HTML bodies;
// inline parts go into "related", attachments into "mixed". The connection uses TLS
// from the first byte with the certificate and host name verified.
//
// Threading: an object is used by one thread; SendMail and Send block until the server's
// last reply, a time-out or the deadline.
#include "core/net/MailFailure.h"

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quorvi::app {
struct StudioSettings;
}

namespace quorvi::net {

struct SmtpOptions {
  int ConnectTimeoutSeconds = 15;
  int StallTimeoutSeconds = 30;
  int DeadlineSeconds = 0; // the whole send, from connecting to QUIT; 0: none
  std::string CaBundle;    // empty: the system's certificate store
};

// What became of a message. Unknown: the whole message was handed over but no answer
// to it came (the connection dropped, a time-out): the server may hold it. Cancelled:
// stopped through the control before it was handed over.
enum class SendOutcome { Accepted, NotSent, Unknown, Cancelled };

// Shared by a send running on one thread and the thread that owns it. The callbacks run
// on the sending thread.
struct SendControl {
  std::atomic<bool> Cancel{false};   // honoured until the message is handed over
  std::function<bool()> CancelAsked; // asked as Cancel is, when set
  std::function<void()> HandedOver;  // the whole message is with the connection
  // The server accepted the message; the dialogue goes on (QUIT) only once it returns.
  std::function<void()> Accepted;

  bool CancelRequested() const { return Cancel.load() || (CancelAsked && CancelAsked()); }
};

// A message ready for the envelope: the sender's address, the valid recipients, the bytes.
struct PreparedMail {
  std::string SenderAddress;
  std::vector<std::string> Recipients;
  std::string Message;
};

SmtpOptions SmtpOptionsFrom(const app::StudioSettings& settings);

// The charset the bodies are sent in; the texts themselves are always UTF-8.
enum class BodyCharset { Windows1252, Utf8 };

class TSmtpClient {
public:
  explicit TSmtpClient(SmtpOptions options = {});

  std::string Host;
  std::string Port = "465";
  std::string User; // no authentication when empty
  std::string Password;

  // UTF-8 texts. Windows-1252 bodies show characters it lacks as "?".
  std::string TextBody;
  std::string HtmlBody;
  BodyCharset Charset = BodyCharset::Windows1252;
  // Files to attach in order; "cid=file" makes an inline part with that content id
  // (a name that exists as a file is attached as it is, "=" and all).
  std::vector<std::string> Attachments;
  // Of the account rather than of one message: mails nobody reads replies to say so
  // (Auto-Submitted) and name where answers go instead (Reply-To, when valid).
  bool AutoSubmitted = false;
  std::string ReplyTo;

  void ResetMessage();
  // False, adding nothing, when the file does not exist.
  bool AddAttachment(const std::string& fileName);

  // One line per step with the server's reply, each ended by CR LF. Never holds the
  // password or the authentication exchange.
  const std::string& Log() const { return Log_; }
  void ClearLog() { Log_.clear(); }
  void AddLog(const std::string& line);

  // `to`, `cc` and `bcc` are comma-separated lists ("Name" <a@b>, c@d). True exactly
  // when the server accepted the message data; a refused or malformed recipient is
  // logged and skipped.
  bool SendMail(const std::string& sender, const std::string& to, const std::string& cc, const std::string& bcc,
                const std::string& subject);

  // SendMail in two steps: the message composed (with this Message-ID, else a random
  // one), then sent. Prepare returns nullopt, with the reason logged, when there is no
  // valid sender or recipient; it throws std::runtime_error when an attachment cannot
  // be read.
  std::optional<PreparedMail> Prepare(const std::string& sender, const std::string& to, const std::string& cc,
                                      const std::string& bcc, const std::string& subject,
                                      const std::string& messageId = {});
  SendOutcome Send(const PreparedMail& mail, SendControl* control = nullptr);

  // Why the last mail did not go (MailFailure::None after one that went or was cancelled).
  const MailFailureDetail& Failure() const { return Failure_; }

private:
  SmtpOptions Options_;
  std::string Log_;
  MailFailureDetail Failure_;
};

// The studio's two mail accounts; the user name is also the sender's address.
enum class MailAccount { Main, NoReply };

// Sets host, port, user and password of the account; the no-reply account's mails are
// marked automatic and answer to the studio's contact. Returns the sender's address.
std::string UseAccount(TSmtpClient& client, const app::StudioSettings& settings, MailAccount account);

} // namespace quorvi::net
