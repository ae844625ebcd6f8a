/*
 * Compares the generated mail texts with what their readers expect: the META blocks for code
 * requests, orders and payments, then the receipt for schools and the HTML order receipt. The META
 * blocks are compared whole, since spacing, line ends and the order of the lines are part of the
 * format. Further cases show how typed values are escaped, in which order placeholders are filled,
 * and how amounts are written.
 */
#include "core/net/MailTemplates.h"
#include "core/app/StudioSettings.h"

#include <gtest/gtest.h>

using namespace quorvi;
using namespace quorvi::net;

TEST(MailTemplates, CodeRequestByteForByte) {
  // The values are given by position, so a field added or moved in the struct shifts them without
  // a compile error wherever the types agree. The first two are joined by a blank into the
  // customer line.
  CodeRequestValues v{"Mario",        "Rossi", "06 1234567", "333 1234567", "mario@example.com", "Foto di classe 3B",
                      "Scuola Verdi", ""};
  // Lines are separated by CRLF and the last one has none. An empty value keeps its line, with
  // empty quotes.
  EXPECT_EQ(BuildCodeRequestText(v), "<!----------------------------------->\r\n"
                                     "<!-- Informazioni Richiesta Codice -->\r\n"
                                     "<!----------------------------------->\r\n"
                                     "<META NAME=\"qvProductName\" CONTENT=\"Quorvi\">\r\n"
                                     "<META NAME=\"qvCustomer\" CONTENT=\"Mario Rossi\">\r\n"
                                     "<META NAME=\"qvPhone\" CONTENT=\"06 1234567\">\r\n"
                                     "<META NAME=\"qvCellPhone\" CONTENT=\"333 1234567\">\r\n"
                                     "<META NAME=\"qvEMail\" CONTENT=\"mario@example.com\">\r\n"
                                     "<META NAME=\"qvRifServizio\" CONTENT=\"Foto di classe 3B\">\r\n"
                                     "<META NAME=\"qvIdentita\" CONTENT=\"Scuola Verdi\">\r\n"
                                     "<META NAME=\"qvCodeActivate\" CONTENT=\"\">");
}

TEST(MailTemplates, OrderNotificationByteForByte) {
  OrderTextValues v{"ABC12345678", "26349XYZW1",       "15/12/2026", "00042", "Anna", "Bianchi", "",
                    "3401234567",  "anna@example.com", "4",          "37,5"};
  // The two blanks before CONTENT in the amount line belong to the expected text and must not be
  // tidied away.
  EXPECT_EQ(BuildOrderText(v), "<META NAME=\"qvIdentita\" CONTENT=\"ABC12345678\">\r\n"
                               "<META NAME=\"qvOrdine\" CONTENT=\"26349XYZW1\">\r\n"
                               "<META NAME=\"qvData\" CONTENT=\"15/12/2026\">\r\n"
                               "<META NAME=\"qvServizio\" CONTENT=\"00042\">\r\n"
                               "<META NAME=\"qvCustomer\" CONTENT=\"Anna Bianchi\">\r\n"
                               "<META NAME=\"qvPhone\" CONTENT=\"\">\r\n"
                               "<META NAME=\"qvCellPhone\" CONTENT=\"3401234567\">\r\n"
                               "<META NAME=\"qvEMail\" CONTENT=\"anna@example.com\">\r\n"
                               "<META NAME=\"qvCanPay\" CONTENT=\"4\">\r\n"
                               "<META NAME=\"qvImporto\"  CONTENT=\"37,5\">");
}

TEST(MailTemplates, PaymentConfirmationByteForByte) {
  // The payment date is left unset and must still give its line, with an empty value.
  PaymentTextValues v;
  v.Identita = "ABC12345678";
  v.NumOrdine = "26349XYZW1";
  v.DataOrd = "01/02/2026";
  v.Importo = "120";
  v.Nome = "Anna";
  v.Cognome = "Bianchi";
  v.Allegato = "ricevuta.pdf";
  EXPECT_EQ(BuildPaymentText(v), "<META NAME=\"qvIdentita\" CONTENT=\"ABC12345678\">\r\n"
                                 "<META NAME=\"qvOrdine\" CONTENT=\"26349XYZW1\">\r\n"
                                 "<META NAME=\"qvData\" CONTENT=\"01/02/2026\">\r\n"
                                 "<META NAME=\"qvImporto\"  CONTENT=\"120\">\r\n"
                                 "<META NAME=\"qvPagatoIl\" CONTENT=\"\">\r\n"
                                 "<META NAME=\"qvCustomer\" CONTENT=\"Anna Bianchi\">\r\n"
                                 "<META NAME=\"qvInvio\" CONTENT=\"0\">\r\n"
                                 "<META NAME=\"qvAllegato\"  CONTENT=\"ricevuta.pdf\">");
}

TEST(MailTemplates, ReplacementOrderAndEscaping) {
  // A value holding a later placeholder is replaced again in that later step; an
  // earlier one stays as typed.
  CodeRequestValues v{"[MAIL]", "[NOME]", "", "", "m@x.it", "", "", ""};
  const std::string text = BuildCodeRequestText(v);
  EXPECT_NE(text.find("CONTENT=\"m@x.it [NOME]\""), std::string::npos) << text;
  // A value can neither close its attribute nor start another META line.
  v = {"Mario\">\r\n<META NAME=\"qvIdentita\" CONTENT=\"X", "D'Amico & C.", "", "", "", "", "Scuola", ""};
  const std::string hostile = BuildCodeRequestText(v);
  EXPECT_NE(hostile.find("CONTENT=\"Mario&quot;&gt;  &lt;META NAME=&quot;qvIdentita&quot; CONTENT=&quot;X D'Amico "
                         "&amp; C.\">"),
            std::string::npos)
      << hostile;
  // The block has 11 lines and so 10 line feeds; a line break let through from the name would make
  // it 11.
  EXPECT_EQ(std::count(hostile.begin(), hostile.end(), '\n'), 10);
}

TEST(MailTemplates, AmountText) {
  EXPECT_EQ(AmountText(37.5), "37,5");
  EXPECT_EQ(AmountText(30.0), "30");
  // The sum is slightly more than 0.3 in binary, so the amount has to be rounded before the
  // trailing zeros go. Whole amounts lose their decimals altogether, and the second argument
  // replaces the comma as decimal sign.
  EXPECT_EQ(AmountText(0.1 + 0.2), "0,3");
  EXPECT_EQ(AmountText(1234.56, '.'), "1234.56");
}

TEST(MailTemplates, SchoolReceiptText) {
  app::StudioSettings s;
  s.StudioName = "Foto Rossi";
  s.StudioContact = "Via Roma 1 - info@rossi.example";
  const std::string text = BuildSchoolReceiptText(s);
  // Searching backwards from position 0 can only match at the very start, so this checks that the
  // text begins this way.
  EXPECT_EQ(text.rfind("Foto Rossi\r\n\r\nGentile Cliente,\r\nCome da lei richiesto, in allegato trova l'ordine in "
                       "formato PDF.\r\n\r\nLe ricordiamo inoltre che è necessario",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("\r\n\r\nN.B. : Si prega di non rispondere a questa mail perché inviata in modo automatico.\r\n"
                      "\r\n-----"),
            std::string::npos);
  // 36 characters are the last dash of the rule, two CRLF pairs and the 31 characters of the
  // contact, which must end the text with no line break after it.
  EXPECT_EQ(text.substr(text.size() - 36), "-\r\n\r\nVia Roma 1 - info@rossi.example");
}

TEST(MailTemplates, OrderReceiptPage) {
  app::StudioSettings s;
  s.StudioName = "Foto & Video <Rossi>";
  // The omega has no place in Windows-1252, the charset the page declares, so it can only survive
  // as the numeric reference 937 checked below.
  s.BankDetails = "IBAN IT60 X054 2811 1010 0000 0123 456 – Banca Ωmega";
  s.StudioContact = "100% soddisfatti %s";
  // The array has a fixed size of five. The last two texts are there to be looked for and not
  // found.
  const std::string values[5] = {"26349XYZW1", "1.234,50", "26349XYZW1", "banca uno", "banca due"};
  const std::string page = BuildOrderReceiptPage(s, values);
  EXPECT_NE(page.find("charset=windows-1252"), std::string::npos) << "as the mail part that carries it";
  EXPECT_NE(page.find("<title>Conferma Ordine</title>"), std::string::npos);
  EXPECT_NE(page.find("<b>Foto &amp; Video &lt;Rossi&gt;</b>"), std::string::npos);
  EXPECT_NE(page.find("RICEZIONE ORDINE n. 26349XYZW1 di 1.234,50 &#8364;"), std::string::npos);
  EXPECT_NE(page.find("NUMERO DI ORDINE: 26349XYZW1"), std::string::npos);
  EXPECT_NE(page.find("Banca &#937;mega"), std::string::npos) << "non-Latin studio text survives as a reference";
  EXPECT_NE(page.find("100% soddisfatti %s"), std::string::npos) << "studio texts are not format strings";
  EXPECT_EQ(page.find("banca uno"), std::string::npos) << "the page uses three slots";
  // The accented words are searched in the encoding of this source, although the page declares
  // windows-1252, so the text still has to be converted to that charset when it is sent.
  for (const char* text :
       {"Gentile Cliente,",
        "L'ordine sarà messo in lavorazione non appena ricevuti i dettagli del "
        "pagamento.",
        "Bonifico Bancario", "IMPORTANTE:", "Conferma Pagamento", "Contrassegno", "Carta di Credito", "Cordiali saluti",
        "N.B. : Si prega di non rispondere a questa mail perché inviata in modo automatico."})
    EXPECT_NE(page.find(text), std::string::npos) << text;
  const size_t items = page.find("<ol>");
  ASSERT_NE(items, std::string::npos);
  // A missing text would give npos, the largest position, and could pass as the right-hand side;
  // the loop above has already made sure that all three are present.
  EXPECT_LT(page.find("Bonifico Bancario"), page.find("Contrassegno"));
  EXPECT_LT(page.find("Contrassegno"), page.find("Carta di Credito"));
}
