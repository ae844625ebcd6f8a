#pragma once
// The transfer encodings of mail parts: base64 and quoted-printable, both with CR LF
// line ends and lines of at most 76 characters.
#include <string>
#include <string_view>

namespace quorvi::net {

// One line, no breaks.
std::string Base64(std::string_view bytes);
// Lines of 76 characters, each ended by CR LF.
std::string Base64Lines(std::string_view bytes);
// `text` has CR LF line ends; soft breaks keep every line within 76 characters.
std::string QuotedPrintable(std::string_view text);

} // namespace quorvi::net
