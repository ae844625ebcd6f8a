/*
 * Builds the text of studio.ini in memory, either from a StudioSettings or by editing an existing
 * file line by line, and lets WritePrivate put it in place through a StagedFile. Both ways run the
 * values through CheckValue before writing, so a refused value leaves the file on disk untouched.
 */
#include "studio/StudioIni.h"

#include "studio/FileBytes.h"
#include "studio/Options.h"
#include "studio/Staging.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace quorvi::studio {
namespace fs = std::filesystem;

namespace {

void CheckValue(const std::string& key, const std::string& value) {
  // The c_str round trip stops at the first NUL, so a value with one inside compares unequal and
  // is refused.
  if (value.find_first_of("\r\n;#") != std::string::npos || value != std::string(value.c_str()))
    throw ToolError("studio.ini value of " + key + " must not hold line breaks, ';' or '#'");
}

void WritePrivate(const fs::path& file, const std::string& text) {
  StagedFile staged(file);
  {
    // The mode is set while the file is still empty, ahead of the passwords. Closing before the
    // check brings out errors from the last flush, and Commit needs the text out of the stream's
    // buffer.
    std::ofstream out(staged.Temp(), std::ios::trunc);
    ::chmod(staged.Temp().c_str(), 0600);
    out << text;
    out.close();
    if (!out)
      throw std::system_error(errno, std::generic_category(), "cannot write " + staged.Temp().string());
  }
  staged.Commit();
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos)
    return {};
  // The carriage return is cut only at the end, so section headers in files with CRLF line ends
  // are still recognised.
  return s.substr(a, s.find_last_not_of(" \t\r") - a + 1);
}

} // namespace

void WriteStudioIni(const fs::path& file, const app::StudioSettings& s) {
  const std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> sections = {
      {"server",
       {{"host", s.DefaultServerHost},
        {"port", s.ServicePort},
        {"user", s.ServiceUser},
        {"password", s.ServicePassword},
        {"tls", s.FtpTls ? "1" : "0"}}},
      {"mail",
       {{"host", s.SmtpHost},
        {"port", s.SmtpPort},
        {"main_user", s.MainUser},
        {"main_password", s.MainPassword},
        {"noreply_user", s.NoReplyUser},
        {"noreply_password", s.NoReplyPassword},
        {"code_request_mailbox", s.CodeRequestMailbox},
        {"orders_mailbox", s.OrdersMailbox},
        {"payments_mailbox", s.PaymentsMailbox}}},
      {"security", {{"program_key", s.ProgramKey}}},
      {"studio",
       {{"name", s.StudioName},
        {"contact", s.StudioContact},
        {"author", s.StudioAuthor},
        {"beneficiary", s.Beneficiary},
        {"iban", s.Iban},
        {"bic", s.Bic}}},
  };
  std::ostringstream text;
  text << "; Settings of the demo studio: the local FTP and SMTP servers and their accounts.\n";
  for (const auto& [section, values] : sections) {
    text << "\n[" << section << "]\n";
    for (const auto& [key, value] : values) {
      CheckValue(key, value);
      text << key << " = " << value << "\n";
    }
  }
  WritePrivate(file, text.str());
}

void SetIniValues(const fs::path& file, const std::string& section, const std::map<std::string, std::string>& values) {
  for (const auto& [key, value] : values)
    CheckValue(key, value);
  const std::vector<uint8_t> bytes = ReadFileBytes(file, 1024 * 1024);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::ostringstream out;
  std::set<std::string> done;
  std::string current, line;
  bool seen = false;
  // Writes the keys not yet replaced, at the point the output has reached; it must therefore run
  // before the next section header is copied.
  const auto addMissing = [&] {
    for (const auto& [key, value] : values)
      if (!done.contains(key))
        out << key << " = " << value << "\n";
  };
  while (std::getline(in, line)) {
    const std::string t = Trim(line);
    if (t.starts_with("[") && t.ends_with("]")) {
      // A new header ends the wanted section. With host given and "[server]", "port = 1", "[mail]"
      // in the file, the host line lands between port and [mail].
      if (current == Lower(section))
        addMissing();
      current = Lower(t.substr(1, t.size() - 2));
      seen = seen || current == Lower(section);
    } else if (current == Lower(section) && t.find('=') != std::string::npos) {
      // The file's key is lowered but the keys in values are not, so callers must pass them in
      // lower case. A commented line such as "; host = x" yields the key "; host", matches nothing
      // and is kept.
      const std::string key = Lower(Trim(t.substr(0, t.find('='))));
      if (values.contains(key)) {
        out << key << " = " << values.at(key) << "\n";
        done.insert(key);
        continue;
      }
    }
    out << line << "\n";
  }
  // If the wanted section is the last one, no header follows to trigger addMissing, so it runs
  // here. If the section never appeared, it is appended with all its keys.
  if (current == Lower(section))
    addMissing();
  else if (!seen) {
    out << "\n[" << section << "]\n";
    addMissing();
  }
  WritePrivate(file, out.str());
}

} // namespace quorvi::studio
