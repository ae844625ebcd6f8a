#pragma once
// The plain text of a mail's HTML body, for the text/plain alternative that readers and
// filters expect beside it; and the HTML's own charset declaration made to agree with
// the MIME part that carries it.
#include <string>

namespace quorvi::net {

// Paragraphs, line breaks and list items kept (numbered for <ol>), other tags dropped,
// character references decoded; UTF-8 in and out.
std::string PlainTextOfHtml(const std::string& html);

// `html` with the charset of its <meta> declaration, if it has one, set to `charset`.
std::string WithDeclaredCharset(const std::string& html, const std::string& charset);

} // namespace quorvi::net
