#pragma once
// The pieces of mail headers that come from the customer or the studio: address lists,
// the address part of a recipient, and header text. Nothing that passes through here
// can add a header line or a recipient.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi::net {

// Splits at commas outside double quotes; pieces are trimmed, empty ones dropped.
std::vector<std::string> SplitAddressList(std::string_view list);

// The part in angle brackets, or the whole trimmed text.
std::string AddressPart(std::string_view recipient);

// An address fit for the envelope and the headers: printable ASCII, one "@", none of
// the characters that end or nest an address.
bool IsValidAddress(std::string_view address);

// The header form of one recipient ("Name <a@b>" or "a@b"): the display name with line
// breaks removed, quoted or RFC 2047-encoded; nullopt when the address is not valid.
std::optional<std::string> FormatRecipient(std::string_view recipient);

// Unstructured header text (a subject): line breaks become blanks, non-ASCII text is
// RFC 2047-encoded (UTF-8, base64).
std::string EncodeHeaderText(std::string_view utf8);

// One header field as the lines that go out: folded at blanks so that no line passes
// 78 characters where a blank allows it, each continuation starting with a blank; the
// lines are joined by CR LF, without a final one.
std::string FoldHeader(std::string_view field);

// A file-name parameter ("filename" or "name") by RFC 2231: plain and quoted when the
// name is printable ASCII without quotes or backslashes, else "name*0*=UTF-8''..."
// percent-encoded in pieces short enough for folded lines.
std::string FileNameParameter(std::string_view parameter, std::string_view utf8Name);

} // namespace quorvi::net
