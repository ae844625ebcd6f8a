/*
 * Builds a complete mail as one string. ComposeMail creates the leaf parts with TextPart and
 * FilePart, wraps them with Multipart from the inside out, and puts the lines of MailHeaderLines
 * in front; Serialize writes each level, so a multipart is just a Part whose body holds other
 * parts already written. Header lines stay unfolded until they are written. MessageIdFor and
 * MailDate supply header values and keep no state between calls.
 */
#include "core/net/MailMessage.h"

#include "core/files/FileBytes.h"
#include "core/files/Win1252.h"
#include "core/net/HtmlText.h"
#include "core/net/MailHeaders.h"
#include "core/net/MimeEncoding.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <stdexcept>

namespace quorvi::net {
namespace fs = std::filesystem;

namespace {

constexpr const char* kMailerTag = "Quorvi-Mail";

std::string RandomHex(size_t length) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device device;
  std::uniform_int_distribution<int> digit(0, 15);
  std::string out(length, '0');
  for (char& c : out)
    c = kHex[digit(device)];
  return out;
}

// Lines ended by CR LF, the last one included.
std::string WithCrLf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
      continue;
    if (text[i] == '\n' || text[i] == '\r')
      out += "\r\n";
    else
      out += text[i];
  }
  if (!out.empty() && out.back() != '\n')
    out += "\r\n";
  return out;
}

// Throws instead of returning nothing, so that a mail is not composed with an empty attachment in
// place of an unreadable file; the exception passes through ComposeMail to its caller.
std::string ReadFile(const std::string& path) {
  std::optional<std::string> bytes = files::ReadFileBytes(path);
  if (!bytes)
    throw std::runtime_error("mail: cannot read " + path);
  return std::move(*bytes);
}

// The id is written between angle brackets in a header, so blanks, control characters and brackets
// would end or break it. An empty id passes here; ComposeMail excludes it beforehand.
bool IsContentId(const std::string& id) {
  for (const char c : id)
    if (c <= 0x20 || c >= 0x7f || c == '<' || c == '>' || c == '"')
      return false;
  return true;
}

// The error_code form does not throw for a path that cannot be examined; such a path, like a
// directory, counts as no file.
bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// A part: its header lines and its encoded body.
struct Part {
  std::vector<std::string> Headers;
  std::string Body;
};

std::string Serialize(const Part& part) {
  std::string out;
  for (const std::string& line : part.Headers)
    out += FoldHeader(line) + "\r\n";
  // The empty line separates headers from body; without it the body would be read as further
  // headers.
  out += "\r\n";
  out += part.Body;
  return out;
}

Part Multipart(const char* subtype, const std::vector<Part>& parts) {
  // "=_" can occur neither in quoted-printable text nor in base64, so the boundary cannot appear
  // in an encoded body. The random digits keep the boundaries of nested multiparts apart.
  const std::string boundary = "=_Quorvi_" + RandomHex(24);
  Part multipart{{std::string("Content-Type: multipart/") + subtype + "; boundary=\"" + boundary + "\""}, {}};
  // The line end after each part belongs to the boundary that follows, not to the part, so a body
  // arrives without an added empty line.
  for (const Part& part : parts)
    multipart.Body += "--" + boundary + "\r\n" + Serialize(part) + "\r\n";
  multipart.Body += "--" + boundary + "--\r\n";
  return multipart;
}

Part TextPart(const std::string& utf8, const char* subtype, BodyCharset charset) {
  const std::string lines = WithCrLf(utf8);
  // Line ends are settled first, then the charset, then the transfer encoding, which must work on
  // the final bytes. The charset named in the header follows the same condition as the conversion;
  // change both together.
  const std::string bytes = charset == BodyCharset::Windows1252 ? files::Utf8ToWin1252(lines) : lines;
  const std::string type = std::string("Content-Type: text/") + subtype +
                           "; charset=" + (charset == BodyCharset::Windows1252 ? "windows-1252" : "UTF-8");
  return {{type, "Content-Transfer-Encoding: quoted-printable"}, QuotedPrintable(bytes)};
}

// The type a receiver expects for the usual extensions; anything else is plain bytes.
std::string ContentType(const std::string& path) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {".gif", "image/gif"},       {".jpg", "image/jpeg"},     {".jpeg", "image/jpeg"}, {".png", "image/png"},
      {".svg", "image/svg+xml"},   {".txt", "text/plain"},     {".htm", "text/html"},   {".html", "text/html"},
      {".pdf", "application/pdf"}, {".xml", "application/xml"}};
  std::string extension = fs::path(path).extension().string();
  // The table holds lower-case extensions, so "FOTO.JPG" has to be lowered to be found.
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [known, type] : kTypes)
    if (extension == known)
      return type;
  return "application/octet-stream";
}

// The name goes by RFC 2231 in the disposition, and as "name" of the type for readers
// that know only that.
Part FilePart(const std::string& path, const std::string& disposition) {
  // Only the last component of the path goes into the mail; the sender's folders stay out of it.
  const std::string name = fs::path(path).filename().string();
  return {{"Content-Type: " + ContentType(path) + "; " + FileNameParameter("name", name),
           "Content-Disposition: " + disposition + "; " + FileNameParameter("filename", name),
           "Content-Transfer-Encoding: base64"},
          Base64Lines(ReadFile(path))};
}

} // namespace

std::string ComposeMail(const MailHeaderInput& header, const TSmtpClient& client) {
  // An HTML body always has its plain text beside it, made from the same text.
  std::vector<Part> alternatives;
  // The plain text comes first because readers take the last alternative they can show, which lets
  // the HTML win. The part is there even when both bodies are empty, and a text body that was
  // given is preferred to one derived from the HTML.
  alternatives.push_back(
      TextPart(client.TextBody.empty() && !client.HtmlBody.empty() ? PlainTextOfHtml(client.HtmlBody) : client.TextBody,
               "plain", client.Charset));
  if (!client.HtmlBody.empty())
    alternatives.push_back(TextPart(
        WithDeclaredCharset(client.HtmlBody, client.Charset == BodyCharset::Windows1252 ? "windows-1252" : "UTF-8"),
        "html", client.Charset));
  // The alternative part must be the first in "related": readers take the first part as the root
  // that the inline ones serve.
  std::vector<Part> related{Multipart("alternative", alternatives)};
  std::vector<Part> mixed;

  for (const std::string& entry : client.Attachments) {
    // A path may itself hold "=": a file that exists by the whole name is an attachment.
    const size_t equals = FileExists(entry) ? std::string::npos : entry.find('=');
    // Both sides of the '=' must hold something: "logo=/tmp/logo.png" becomes an inline part with
    // the id "logo", which the HTML shows as cid:logo.
    if (equals != std::string::npos && equals > 0 && equals + 1 < entry.size()) {
      const std::string contentId = entry.substr(0, equals);
      const std::string path = entry.substr(equals + 1);
      if (!FileExists(path) || !IsContentId(contentId))
        continue;
      Part part = FilePart(path, "inline");
      part.Headers.push_back("Content-ID: <" + contentId + ">");
      related.push_back(std::move(part));
    } else if (FileExists(entry)) {
      mixed.push_back(FilePart(entry, "attachment"));
    }
  }
  // The bodies go in front of the attachments, as readers show the parts of "mixed" in their
  // order.
  mixed.insert(mixed.begin(), Multipart("related", related));

  std::string message;
  for (const std::string& line : MailHeaderLines(header))
    message += FoldHeader(line) + "\r\n";
  // No empty line yet: the Content-Type that Serialize writes next still belongs to the mail's own
  // headers, and the blank line after it ends them.
  message += "MIME-Version: 1.0\r\n";
  message += Serialize(Multipart("mixed", mixed));
  return message;
}

std::string MessageIdFor(const std::string& senderAddress, const std::string& localPart) {
  const size_t at = senderAddress.rfind('@');
  std::string domain = at == std::string::npos ? std::string() : senderAddress.substr(at + 1);
  // Sixteen random digits and the time in seconds make repeated ids unlikely. A caller that passes
  // its own local part gets the same id each time for the same sender.
  std::string local = localPart.empty() ? RandomHex(16) + "." + std::to_string(std::time(nullptr)) : localPart;
  const auto clean = [](std::string& text) {
    for (char& c : text)
      if (!std::isalnum(static_cast<unsigned char>(c)) &&
          std::string_view("!#$%&'*+-/=?^_`{|}~.").find(c) == std::string_view::npos)
        c = '-';
  };
  // The '@' is not among the allowed characters, so one inside the local part becomes '-' and the
  // id keeps a single separator; "ordine 12" becomes "ordine-12".
  clean(local);
  clean(domain);
  // The ".invalid" ending is reserved and never names a real host, so it can stand in when the
  // sender has no domain.
  return "<" + local + "@" + (domain.empty() ? "quorvi.invalid" : domain) + ">";
}

// From, To, Cc, Reply-To and Message-ID go in as given, so the caller must have formatted them,
// for instance with FormatRecipient; the subject and program name are encoded here.
std::vector<std::string> MailHeaderLines(const MailHeaderInput& in) {
  std::vector<std::string> lines;
  lines.push_back("From: " + in.From);
  auto list = [&](const char* name, const std::vector<std::string>& recipients) {
    if (recipients.empty())
      return;
    std::string line = std::string(name) + ": ";
    for (size_t i = 0; i < recipients.size(); ++i)
      line += (i ? ", " : "") + recipients[i];
    lines.push_back(line);
  };
  list("To", in.To);
  list("Cc", in.Cc);
  if (!in.ReplyTo.empty())
    lines.push_back("Reply-To: " + in.ReplyTo);
  lines.push_back("Subject: " + EncodeHeaderText(in.Subject));
  lines.push_back("Date: " + MailDate(in.Date));
  if (!in.MessageId.empty())
    lines.push_back("Message-ID: " + in.MessageId);
  if (in.AutoSubmitted)
    lines.push_back("Auto-Submitted: auto-generated");
  lines.push_back(std::string("X-Mailer: ") + kMailerTag + " " + EncodeHeaderText(in.ProgramName));
  return lines;
}

std::string MailDate(std::time_t when) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
  localtime_r(&when, &local);
  const long offset = local.tm_gmtoff / 60;
  char text[64];
  std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday], local.tm_mday,
                kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
  return text;
}

} // namespace quorvi::net
