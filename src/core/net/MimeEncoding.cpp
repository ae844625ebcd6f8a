/*
 * Encodes bytes as base64 through OpenSSL's block encoder, and CR LF text as quoted-printable.
 * Base64Lines cuts its input into pieces and passes them to Base64, while QuotedPrintable fills
 * one line at a time and moves it to the output at a hard or soft break. Nothing is kept between
 * calls.
 */
#include "core/net/MimeEncoding.h"

#include <openssl/evp.h>

namespace quorvi::net {
namespace {

constexpr size_t kLineLength = 76;
// 76 characters are 19 groups of four, so 57 bytes; as a multiple of three, this leaves "="
// padding to the last line.
constexpr size_t kBase64LineBytes = kLineLength / 4 * 3;

void AppendHex(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += '=';
  out += kHex[c >> 4];
  out += kHex[c & 0x0F];
}

} // namespace

std::string Base64(std::string_view bytes) {
  // The extra byte takes the NUL that EVP_EncodeBlock appends; the resize below drops it.
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Base64Lines(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() / 3 * 4 + bytes.size() / kBase64LineBytes * 2 + 8);
  for (size_t at = 0; at < bytes.size(); at += kBase64LineBytes)
    out += Base64(bytes.substr(at, kBase64LineBytes)) + "\r\n";
  return out;
}

std::string QuotedPrintable(std::string_view text) {
  std::string out;
  std::string line;
  const auto flush = [&](bool soft) {
    out += line;
    out += soft ? "=\r\n" : "\r\n";
    line.clear();
  };
  // A blank at the end of a line would be lost in transport.
  const auto encodeTrailingBlank = [&] {
    if (line.empty() || (line.back() != ' ' && line.back() != '\t'))
      return;
    const auto blank = static_cast<unsigned char>(line.back());
    line.pop_back();
    // "=20" is two characters longer than the blank: 74 + 3 would give 77, so the line breaks
    // first.
    if (line.size() + 3 > kLineLength)
      flush(true);
    AppendHex(line, blank);
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      encodeTrailingBlank();
      flush(false);
      ++i;
      continue;
    }
    std::string piece;
    if ((c >= 33 && c <= 126 && c != '=') || c == ' ' || c == '\t')
      piece = static_cast<char>(c);
    else
      AppendHex(piece, c);
    // Room for the "=" of a soft break.
    if (line.size() + piece.size() > kLineLength - 1)
      flush(true);
    line += piece;
  }
  encodeTrailingBlank();
  out += line;
  return out;
}

} // namespace quorvi::net
