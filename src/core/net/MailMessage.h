#pragma once
// The MIME structure and the header lines of one mail, built on curl_mime.
#include "core/net/CurlHandles.h"
#include "core/net/SmtpClient.h"

#include <ctime>
#include <string>
#include <vector>

namespace quorvi::net {

// mixed ⊃ related ⊃ alternative with the bodies, inline parts and attachments of the
// client. Attachment files that vanished since they were added are left out.
CurlMime BuildMailBody(CURL* curl, const TSmtpClient& client);

struct MailHeaderInput {
  std::string From;            // already formatted
  std::vector<std::string> To; // already formatted
  std::vector<std::string> Cc; // already formatted
  std::string Subject;         // UTF-8
  std::time_t Date = 0;
  std::string ProgramName;
};

// From, To, Cc (when any), Subject, Date and X-Mailer.
std::vector<std::string> MailHeaderLines(const MailHeaderInput& input);

// RFC 5322 date in local time with its offset, English names whatever the locale.
std::string MailDate(std::time_t when);

} // namespace quorvi::net
