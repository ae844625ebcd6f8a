#pragma once
// Why a mail did not go, in the classes a customer can act on, and the sentence that
// tells them what to do. The technical detail (replies, libcurl's text) stays in the
// client's log.
#include <cstdint>
#include <string>

namespace quorvi::net {

enum class MailFailure {
  None,
  StudioSettings, // the server refused the studio's account or addresses: only the studio can mend it
  Insecure,       // TLS failed: the certificate is for another host, from an unknown CA, or none came
  TooLarge,       // the message exceeds the server's size limit
  Unreachable,    // no connection, or the server stopped answering
  Refused,        // the server refused the message for another reason
};

struct MailFailureDetail {
  MailFailure Class = MailFailure::None;
  int64_t MessageBytes = 0;
  int64_t LimitBytes = 0; // the server's SIZE, 0 when it gave none
};

// The class of a failed dialogue from libcurl's result, the code of the server's first
// refusal (0: none) and whether that refusal answered the authentication.
MailFailure ClassifyMailFailure(int curlCode, int refusalCode, bool refusalOfAuth);

// A short English name for the diagnostic log: "none", "studio-settings", ...
const char* MailFailureName(MailFailure failure);

// One or two Italian sentences for the customer; empty for MailFailure::None.
std::string MailFailureAdvice(const MailFailureDetail& failure);

// `message` followed by `advice` in a paragraph of its own, when there is advice.
std::string WithAdvice(const std::string& message, const std::string& advice);

} // namespace quorvi::net
