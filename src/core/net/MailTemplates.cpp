/*
 * Produces the texts of the program's mails from values and studio settings. The code request,
 * order and payment builders lay out META lines with bracketed placeholders and let Fill put the
 * escaped values in. BuildOrderReceiptPage instead scans a page template once, taking values by
 * position and settings by name. Escaping happens at the moment of insertion: AttributeValue for
 * META content, HtmlText for the page, and none for the plain text of BuildSchoolReceiptText.
 * AmountText formats numbers and stands apart from the rest.
 */
#include "core/net/MailTemplates.h"

#include "core/app/StudioSettings.h"
#include "core/net/OrderReceiptResource.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvi::net {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// Writes the content unescaped, because what it receives here are fixed words and placeholders;
// the real values are escaped later, by Fill. A wide line has two blanks before CONTENT.
std::string Meta(std::string_view name, std::string_view content, bool wide = false) {
  return "<META NAME=\"" + std::string(name) + "\"" + (wide ? "  " : " ") + "CONTENT=\"" + std::string(content) + "\">";
}

// The line end goes between lines only, so the result has none after the last.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i)
    out += (i ? std::string(kCrLf) : std::string()) + lines[i];
  return out;
}

// A value inside a META attribute: it cannot close the attribute or start a new line.
std::string AttributeValue(std::string_view value) {
  std::string out;
  // CR and LF each become a blank, so a Windows line end leaves two.
  for (const char c : value) {
    switch (c) {
    case '&': out += "&amp;"; break;
    case '"': out += "&quot;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '\r':
    case '\n': out += ' '; break;
    default: out += c;
    }
  }
  return out;
}

void ReplaceAll(std::string& text, std::string_view placeholder, std::string_view value) {
  // The search resumes behind the inserted value, so a value that contains its own placeholder is
  // not replaced again and the loop ends.
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + value.size())) {
    text.replace(at, placeholder.size(), value);
  }
}

// Placeholders are replaced in the order given, each over the whole text.
std::string Fill(std::string text, const std::vector<std::pair<std::string_view, const std::string*>>& steps) {
  for (const auto& [placeholder, value] : steps)
    ReplaceAll(text, placeholder, AttributeValue(*value));
  return text;
}

// Text for an HTML page: markup characters escaped, everything outside ASCII as a
// character reference so the page reads the same in any single-byte charset.
std::string HtmlText(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += static_cast<char>(c);
      }
      ++i;
      continue;
    }
    // The lead byte gives the length, and shifting 0x7F by it leaves the payload bits: 0x1F for
    // two bytes, 0x0F for three, 0x07 for four. For "é", bytes C3 A9, that is 3, then 3 * 64 + 41
    // = 233, written as &#233;.
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    uint32_t code = c & (0x7F >> length);
    // The length is checked against the end of the text before any following byte is read, so a
    // sequence cut off at the end is invalid rather than read past it.
    bool valid = length > 1 && i + length <= utf8.size();
    for (size_t k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      code = (code << 6) | (next & 0x3F);
    }
    out += "&#" + std::to_string(valid ? code : 0xFFFD) + ";";
    // After an invalid sequence only one byte is passed over, so a good character right behind it
    // is still read; the bad byte shows as &#65533;.
    i += valid ? length : 1;
  }
  return out;
}

std::string StudioText(const app::StudioSettings& settings, std::string_view name) {
  if (name == "studio.name")
    return settings.StudioName;
  if (name == "studio.contact")
    return settings.StudioContact;
  if (name == "studio.bank_details")
    return settings.BankDetails;
  if (name == "studio.receipt_thanks")
    return settings.ReceiptThanks;
  if (name == "studio.receipt_announcement")
    return settings.ReceiptAnnouncement;
  // An unknown name gives empty text, so its placeholder disappears from the page instead of being
  // shown to the customer.
  return {};
}

// The payment code under the bank details; nothing without a picture.
std::string PaymentCodeHtml(const std::string& contentId, int side) {
  if (contentId.empty())
    return {};
  const std::string size = std::to_string(side);
  return "<br>\nPer pagare con l'app della sua banca inquadri questo codice:<br>\n<img src=\"cid:" +
         HtmlText(contentId) + "\" width=\"" + size + "\" height=\"" + size + "\" alt=\"" +
         HtmlText("Codice QR del bonifico") + "\">";
}

} // namespace

std::string BuildCodeRequestText(const CodeRequestValues& v) {
  const std::string rule = "<!----------------------------------->";
  // Every placeholder in these lines needs its step in the Fill call below, or the bracketed word
  // would go out in the mail. "[NOME]" does not match inside "[COGNOME]", because the opening
  // bracket is part of the search.
  const std::string text =
      rule + std::string(kCrLf) + "<!-- Informazioni Richiesta Codice -->" + std::string(kCrLf) + rule +
      std::string(kCrLf) +
      Join({Meta("qvProductName", "Quorvi"), Meta("qvCustomer", "[NOME] [COGNOME]"), Meta("qvPhone", "[TELEFONO]"),
            Meta("qvCellPhone", "[CELLULARE]"), Meta("qvEMail", "[MAIL]"), Meta("qvRifServizio", "[SERVIZIO]"),
            Meta("qvIdentita", "[IDENTITA]"), Meta("qvCodeActivate", "[CODEACTIVATE]")});
  return Fill(text, {{"[NOME]", &v.Nome},
                     {"[COGNOME]", &v.Cognome},
                     {"[TELEFONO]", &v.Telefono},
                     {"[CELLULARE]", &v.Cellulare},
                     {"[MAIL]", &v.Mail},
                     {"[SERVIZIO]", &v.Servizio},
                     {"[IDENTITA]", &v.Identita},
                     {"[CODEACTIVATE]", &v.CodeActivate}});
}

std::string BuildOrderText(const OrderTextValues& v) {
  // First and last name share one attribute with a fixed blank between them, which stays when
  // either is empty.
  const std::string text =
      Join({Meta("qvIdentita", "[IDENTITA]"), Meta("qvOrdine", "[NUMORDINE]"), Meta("qvData", "[DATAORD]"),
            Meta("qvServizio", "[NUMSERVIZIO]"), Meta("qvCustomer", "[NOME] [COGNOME]"), Meta("qvPhone", "[TELEFONO]"),
            Meta("qvCellPhone", "[CELLULARE]"), Meta("qvEMail", "[MAIL]"), Meta("qvCanPay", "[ORDERMODE]"),
            Meta("qvImporto", "[IMPORTO]", true)});
  return Fill(text, {{"[IDENTITA]", &v.Identita},
                     {"[NUMORDINE]", &v.NumOrdine},
                     {"[DATAORD]", &v.DataOrd},
                     {"[NUMSERVIZIO]", &v.NumServizio},
                     {"[NOME]", &v.Nome},
                     {"[COGNOME]", &v.Cognome},
                     {"[TELEFONO]", &v.Telefono},
                     {"[CELLULARE]", &v.Cellulare},
                     {"[MAIL]", &v.Mail},
                     {"[ORDERMODE]", &v.OrderMode},
                     {"[IMPORTO]", &v.Importo}});
}

std::string BuildPaymentText(const PaymentTextValues& v) {
  const std::string text = Join({Meta("qvIdentita", "[IDENTITA]"), Meta("qvOrdine", "[NUMORDINE]"),
                                 Meta("qvData", "[DATAORD]"), Meta("qvImporto", "[IMPORTO]", true),
                                 Meta("qvPagatoIl", "[PAGATOIL]"), Meta("qvCustomer", "[NOME] [COGNOME]"),
                                 Meta("qvInvio", "[INVIO]"), Meta("qvAllegato", "[ALLEGATO]", true)});
  // The steps are matched by placeholder text, not by position, so a new META line may stand
  // anywhere above as long as its placeholder gets a step here.
  return Fill(text, {{"[IDENTITA]", &v.Identita},
                     {"[NUMORDINE]", &v.NumOrdine},
                     {"[DATAORD]", &v.DataOrd},
                     {"[IMPORTO]", &v.Importo},
                     {"[PAGATOIL]", &v.PagatoIl},
                     {"[NOME]", &v.Nome},
                     {"[COGNOME]", &v.Cognome},
                     {"[INVIO]", &v.Invio},
                     {"[ALLEGATO]", &v.Allegato}});
}

std::string AmountText(double value, char decimalSeparator) {
  // Infinity and NaN would print as words, so they are shown as zero.
  if (!std::isfinite(value))
    return "0";
  char buffer[40];
  // Fifteen significant digits hide binary rounding noise and drop trailing zeros: 0.1 + 0.2 gives
  // 0.3 and 10.0 gives 10. Values from 1e15 upwards come out with an exponent.
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text = buffer;
  for (char& c : text)
    if (c == '.')
      c = decimalSeparator;
  return text;
}

std::string BuildSchoolReceiptText(const app::StudioSettings& settings) {
  // The settings go in unescaped because this is plain text; used inside a page they would need
  // HtmlText. Each empty string in the list makes an empty line.
  return Join({settings.StudioName, "", "Gentile Cliente,",
               "Come da lei richiesto, in allegato trova l'ordine in formato PDF.", "",
               // One sentence over two lines.
               // NOLINTNEXTLINE(bugprone-suspicious-missing-comma)
               "Le ricordiamo inoltre che è necessario consegnare una copia cartacea dell'ordine alla scuola per "
               "procedere con la stampa delle foto.",
               "", "N.B. : Si prega di non rispondere a questa mail perché inviata in modo automatico.", "",
               std::string(60, '-'), "", settings.StudioContact});
}

std::string BuildOrderReceiptPage(const app::StudioSettings& settings, const std::string (&values)[5],
                                  const std::string& codeContentId, int codeSide) {
  const std::string_view page = OrderReceiptResource();
  std::string out;
  size_t slot = 0;
  // One pass over the template, in which inserted text is never scanned again: a customer's name
  // containing "%s" or "{{" appears as typed and does not use up a value.
  for (size_t i = 0; i < page.size();) {
    if (page.compare(i, 2, "%s") == 0) {
      // Values are taken in the order of the "%s" marks, so reordering the marks in the template
      // means reordering the array. Marks after the fifth become empty instead of reading past the
      // array.
      out += slot < 5 ? HtmlText(values[slot++]) : std::string();
      i += 2;
    } else if (page.compare(i, 2, "%%") == 0) {
      out += '%';
      // "{{" without a closing pair anywhere behind it fails this test and is copied as ordinary
      // text.
      i += 2;
    } else if (page.compare(i, 2, "{{") == 0 && page.find("}}", i) != std::string_view::npos) {
      const size_t end = page.find("}}", i);
      const std::string_view name = page.substr(i + 2, end - i - 2);
      // The payment code is already markup and goes in as it is; the other names yield plain
      // settings text, which is escaped here.
      out += name == "payment.code" ? PaymentCodeHtml(codeContentId, codeSide) : HtmlText(StudioText(settings, name));
      i = end + 2;
    } else {
      out += page[i++];
    }
  }
  return out;
}

} // namespace quorvi::net
