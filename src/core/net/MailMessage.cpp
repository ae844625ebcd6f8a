#include "core/net/MailMessage.h"

#include "core/files/Win1252.h"
#include "core/net/MailHeaders.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace quorvi::net {
namespace fs = std::filesystem;

namespace {

constexpr const char* kMailerTag = "Quorvi-Mail";

void Check(CURLcode rc, const char* what) {
  if (rc != CURLE_OK)
    throw std::runtime_error(std::string("mail ") + what + ": " + curl_easy_strerror(rc));
}

curl_mimepart* AddPart(curl_mime* mime) {
  curl_mimepart* part = curl_mime_addpart(mime);
  if (!part)
    throw std::bad_alloc();
  return part;
}

// A multipart part of the given subtype inside `parent`; the new part owns it.
curl_mime* AddMultipart(CURL* curl, curl_mime* parent, const char* type) {
  curl_mimepart* part = AddPart(parent);
  curl_mime* sub = curl_mime_init(curl);
  if (!sub)
    throw std::bad_alloc();
  if (curl_mime_subparts(part, sub) != CURLE_OK) {
    curl_mime_free(sub);
    throw std::runtime_error("mail: cannot nest a multipart");
  }
  Check(curl_mime_type(part, type), "type");
  return sub;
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

void AddTextPart(curl_mime* alternative, const std::string& utf8, const char* subtype, BodyCharset charset) {
  const std::string lines = WithCrLf(utf8);
  const std::string bytes = charset == BodyCharset::Windows1252 ? files::Utf8ToWin1252(lines) : lines;
  curl_mimepart* part = AddPart(alternative);
  Check(curl_mime_data(part, bytes.data(), bytes.size()), "body");
  const std::string type =
      std::string(subtype) + "; charset=" + (charset == BodyCharset::Windows1252 ? "windows-1252" : "UTF-8");
  Check(curl_mime_type(part, type.c_str()), "type");
  Check(curl_mime_encoder(part, "quoted-printable"), "encoder");
}

// The file name shown to the receiver: no line breaks, non-ASCII encoded.
std::string ShownFileName(const std::string& path) {
  return EncodeHeaderText(fs::path(path).filename().string());
}

void AddFilePart(curl_mimepart* part, const std::string& path) {
  Check(curl_mime_filedata(part, path.c_str()), "attachment");
  Check(curl_mime_filename(part, ShownFileName(path).c_str()), "file name");
  Check(curl_mime_encoder(part, "base64"), "encoder");
}

bool IsContentId(const std::string& id) {
  for (const char c : id)
    if (c <= 0x20 || c >= 0x7f || c == '<' || c == '>' || c == '"')
      return false;
  return true;
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

} // namespace

CurlMime BuildMailBody(CURL* curl, const TSmtpClient& client) {
  CurlMime mixed(curl_mime_init(curl));
  if (!mixed)
    throw std::bad_alloc();
  curl_mime* related = AddMultipart(curl, mixed.get(), "multipart/related");
  curl_mime* alternative = AddMultipart(curl, related, "multipart/alternative");
  if (!client.TextBody.empty() || client.HtmlBody.empty())
    AddTextPart(alternative, client.TextBody, "text/plain", client.Charset);
  if (!client.HtmlBody.empty())
    AddTextPart(alternative, client.HtmlBody, "text/html", client.Charset);

  for (const std::string& entry : client.Attachments) {
    // A path may itself hold "=": a file that exists by the whole name is an attachment.
    const size_t equals = FileExists(entry) ? std::string::npos : entry.find('=');
    if (equals != std::string::npos && equals > 0 && equals + 1 < entry.size()) {
      const std::string contentId = entry.substr(0, equals);
      const std::string path = entry.substr(equals + 1);
      if (!FileExists(path) || !IsContentId(contentId))
        continue;
      curl_mimepart* part = AddPart(related);
      AddFilePart(part, path);
      CurlSlist headers;
      headers.Append("Content-ID: <" + contentId + ">");
      headers.Append("Content-Disposition: inline; filename=\"" + ShownFileName(path) + "\"");
      // The part takes the list over.
      Check(curl_mime_headers(part, headers.get(), 1), "headers");
      headers.Release();
    } else if (FileExists(entry)) {
      AddFilePart(AddPart(mixed.get()), entry);
    }
  }
  return mixed;
}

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
  lines.push_back("Subject: " + EncodeHeaderText(in.Subject));
  lines.push_back("Date: " + MailDate(in.Date));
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
