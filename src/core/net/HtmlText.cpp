/*
 * Turns an HTML body into readable plain text and rewrites the charset that a page's meta tag
 * names. PlainTextOfHtml walks the markup once: tags decide line breaks and list markers,
 * character references are decoded by Reference and AppendUtf8, and the text goes out through a
 * TextWriter, whose pending blank and last written character settle the spacing. Finish has to be
 * the last call on the writer, as it trims the end. WithDeclaredCharset does not depend on that
 * walk; it searches a lower-case copy and cuts the original at the positions found.
 */
#include "core/net/HtmlText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <string_view>
#include <vector>

namespace quorvi::net {

namespace {

// Changes bytes in place one for one, so an offset found in the result is valid in the original
// too; WithDeclaredCharset relies on that. The cast to unsigned char is needed because tolower is
// undefined for negative values.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void AppendUtf8(std::string& out, uint32_t code) {
  // Zero, surrogates and values past the Unicode range have no valid UTF-8 form and become U+FFFD,
  // so a reference such as &#xD800; cannot break the encoding of the output.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
    code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The character reference at html[i] ('&'), appended to `out`; returns its length, or
// 0 when it is none (the '&' then stands for itself).
size_t Reference(std::string_view html, size_t i, std::string& out) {
  const size_t end = html.find(';', i);
  // At most nine characters may stand between '&' and ';', so a bare '&' in running text does not
  // pair with a semicolon far behind it. It also keeps numbers to eight decimal digits, which fit
  // in 32 bits.
  if (end == std::string_view::npos || end - i > 10)
    return 0;
  const std::string_view name = html.substr(i + 1, end - i - 1);
  static const std::pair<const char*, uint32_t> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}, {"euro", 0x20AC}};
  for (const auto& [known, code] : kNamed)
    if (name == known) {
      AppendUtf8(out, code);
      return end - i + 1;
    }
  if (name.size() < 2 || name[0] != '#')
    return 0;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  uint32_t code = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
  // The digits must be used up to the last one: "&#12a;" stops at 'a', and "&#x;" has no digits at
  // all, so both stay literal text.
  if (ec != std::errc() || ptr != digits.data() + digits.size())
    return 0;
  AppendUtf8(out, code);
  return end - i + 1;
}

// Holds a run of whitespace as one pending blank and writes it just before the next visible
// character, so that lines neither begin nor end with a blank.
class TextWriter {
public:
  void Text(char c) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      PendingSpace_ = !Out_.empty() && Out_.back() != '\n';
      return;
    }
    if (PendingSpace_)
      Out_ += ' ';
    PendingSpace_ = false;
    Out_ += c;
  }
  // Goes through Text, so whitespace that came from a character reference collapses like any
  // other, and the blank ending "1. " waits for the item's first character.
  void Raw(const std::string& text) {
    for (char c : text)
      Text(c);
  }
  // Ends the line; `blank` leaves an empty line after it.
  void Break(bool blank) {
    PendingSpace_ = false;
    while (!Out_.empty() && Out_.back() == ' ')
      Out_.pop_back();
    if (Out_.empty())
      return;
    // Counts the line ends already there, so that neighbouring block tags don't pile up empty
    // lines. After "ab\n" the count is 1: a blank break adds one more, a plain break adds nothing.
    const size_t newlines = Out_.size() - std::min(Out_.size(), Out_.find_last_not_of('\n') + 1);
    for (size_t n = newlines; n < (blank ? 2u : 1u); ++n)
      Out_ += '\n';
  }
  std::string Finish() {
    while (!Out_.empty() && (Out_.back() == '\n' || Out_.back() == ' '))
      Out_.pop_back();
    return Out_.empty() ? Out_ : Out_ + '\n';
  }

private:
  std::string Out_;
  bool PendingSpace_ = false;
};

} // namespace

std::string PlainTextOfHtml(const std::string& html) {
  TextWriter writer;
  std::vector<int> lists; // per open list: the next number, or 0 for bullets
  std::string skipUntil;  // the closing tag of <head>, <style> or <script>
  for (size_t i = 0; i < html.size();) {
    if (html[i] == '<') {
      const size_t end = html.find('>', i);
      if (end == std::string::npos)
        break;
      const std::string tag = Lower(std::string_view(html).substr(i + 1, end - i - 1));
      i = end + 1;
      // A leading slash belongs to the name, so the search starts behind it: "/p" stays "/p",
      // while "br/" and "br class=x" both give "br".
      const size_t nameEnd = tag.find_first_of(" \t\r\n/", tag[0] == '/' ? 1 : 0);
      const std::string name = tag.substr(0, nameEnd);
      // While an element is being skipped, other tags count for nothing, not even a <style> inside
      // <head>; otherwise its closing tag would end the skipping too early.
      if (!skipUntil.empty()) {
        if (name == skipUntil)
          skipUntil.clear();
        continue;
      }
      if (name == "head" || name == "style" || name == "script") {
        skipUntil = "/" + name;
      } else if (name == "br" || name == "tr" || name == "/tr") {
        writer.Break(false);
      } else if (name == "p" || name == "/p" || name == "div" || name == "/div" || name == "table" ||
                 name == "/table" || (name.size() == 2 && name[0] == 'h' && std::isdigit(name[1])) ||
                 (name.size() == 3 && name[0] == '/' && name[1] == 'h' && std::isdigit(name[2]))) {
        writer.Break(true);
      } else if (name == "ol" || name == "ul") {
        writer.Break(true);
        lists.push_back(name == "ol" ? 1 : 0);
      } else if ((name == "/ol" || name == "/ul") && !lists.empty()) {
        lists.pop_back();
        writer.Break(true);
      } else if (name == "li") {
        writer.Break(false);
        // The innermost open list picks the marker and its counter advances in place, so a <ul>
        // nested in an <ol> leaves the outer numbering intact: "1.", "-", "2.". An item outside
        // any list gets a dash.
        if (!lists.empty() && lists.back() > 0)
          writer.Raw(std::to_string(lists.back()++) + ". ");
        else
          writer.Raw("- ");
      }
      continue;
    }
    if (!skipUntil.empty()) {
      ++i;
      continue;
    }
    if (html[i] == '&') {
      std::string decoded;
      if (const size_t length = Reference(html, i, decoded); length > 0) {
        writer.Raw(decoded);
        i += length;
        continue;
      }
    }
    writer.Text(html[i++]);
  }
  return writer.Finish();
}

std::string WithDeclaredCharset(const std::string& html, const std::string& charset) {
  const std::string lower = Lower(html);
  for (size_t meta = lower.find("<meta"); meta != std::string::npos; meta = lower.find("<meta", meta + 5)) {
    const size_t end = lower.find('>', meta);
    const size_t at = lower.find("charset=", meta);
    // The charset found may belong to a later tag; it counts only when it stands before this tag's
    // '>'.
    if (end == std::string::npos || at == std::string::npos || at > end)
      continue;
    // Steps over the 8 characters of "charset=" and an opening quote if there is one, so
    // charset="x" and content="text/html; charset=x" both keep their quotes.
    const size_t value = at + 8 + (lower[at + 8] == '"' || lower[at + 8] == '\'' ? 1 : 0);
    const size_t valueEnd = lower.find_first_of("\"' ;>", value);
    return html.substr(0, value) + charset + html.substr(valueEnd);
  }
  return html;
}

} // namespace quorvi::net
