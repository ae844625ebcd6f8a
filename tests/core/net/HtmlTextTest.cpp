// The plain-text alternative of an HTML mail body, and its charset declaration.
#include "core/net/HtmlText.h"

#include <gtest/gtest.h>

using quorvi::net::PlainTextOfHtml;
using quorvi::net::WithDeclaredCharset;

namespace {

// Each result ends in exactly one line break, whatever tag closed the page. Title and style text
// disappear, runs of blanks and line breaks shrink to one blank, list items get a number or a dash
// by their list, a reference that cannot be decoded stays as typed, and a tag cut off at the end
// is dropped.
TEST(HtmlText, KeepsParagraphsBreaksAndListsAndDecodesReferences) {
  const std::pair<const char*, const char*> cases[] = {
      {"<p>Uno</p><p>Due</p>", "Uno\n\nDue\n"},
      {"<html><head><title>T</title><style>p{}</style></head><body>Testo</body></html>", "Testo\n"},
      {"riga<br>a capo<br/>fine", "riga\na capo\nfine\n"},
      {"<ol><li><b>Bonifico</b>: IBAN</li><li>Contrassegno</li></ol>", "1. Bonifico: IBAN\n2. Contrassegno\n"},
      {"<ul><li>a</li><li>b</li></ul>", "- a\n- b\n"},
      {"3,30 &#8364; &amp; &lt;5&gt; &euro;&#x41;&nbsp;x", "3,30 € & <5> €A x\n"},
      {"  molti\n\n   spazi\t e  righe ", "molti spazi e righe\n"},
      {"A & B &unknown; &#xZZ;", "A & B &unknown; &#xZZ;\n"},
      {"<p>aperto <b", "aperto\n"},
  };
  for (const auto& [html, text] : cases)
    EXPECT_EQ(PlainTextOfHtml(html), text) << html;
}

// Only the charset value is exchanged, with the quotes around it kept; the same word in running
// text, outside a meta tag, stays untouched.
TEST(HtmlText, TheDeclaredCharsetFollowsThePart) {
  const std::string page = "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">";
  EXPECT_EQ(WithDeclaredCharset(page, "UTF-8"),
            "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">");
  EXPECT_EQ(WithDeclaredCharset("<meta charset='iso-8859-1'><p>x</p>", "windows-1252"),
            "<meta charset='windows-1252'><p>x</p>");
  EXPECT_EQ(WithDeclaredCharset("<p>charset=none here</p>", "UTF-8"), "<p>charset=none here</p>");
}

} // namespace
