#pragma once
// One mail as the bytes handed to the server: header lines, then multipart/mixed holding
// a multipart/related holding a multipart/alternative with the bodies; inline parts go
// into "related", attachments into "mixed". Composed once, a message can be stored and
// sent again byte for byte.
#include "core/net/SmtpClient.h"

#include <ctime>
#include <string>
#include <vector>

namespace quorvi::net {

struct MailHeaderInput {
  std::string From;            // already formatted
  std::vector<std::string> To; // already formatted
  std::vector<std::string> Cc; // already formatted
  std::string Subject;         // UTF-8
  std::time_t Date = 0;
  std::string ProgramName;
  std::string MessageId; // "<...@...>"
  std::string ReplyTo;   // a valid address, or empty for none
  bool AutoSubmitted = false;
};

// From, To, Cc (when any), Reply-To (when any), Subject, Date, Message-ID,
// Auto-Submitted (when set) and X-Mailer.
std::vector<std::string> MailHeaderLines(const MailHeaderInput& input);

// The whole message with CR LF line ends. Attachment files that vanished since they
// were added are left out; a file that cannot be read throws std::runtime_error.
std::string ComposeMail(const MailHeaderInput& header, const TSmtpClient& client);

// "<local@domain>" with the domain of the sender's address; a random local part when
// none is given. Characters not allowed in a message id become "-".
std::string MessageIdFor(const std::string& senderAddress, const std::string& localPart = {});

// RFC 5322 date in local time with its offset, English names whatever the locale.
std::string MailDate(std::time_t when);

} // namespace quorvi::net
