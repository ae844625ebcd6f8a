/*
 * Checks how recipients, subject and date become the header lines of a mail. Address lists are
 * split, single addresses are extracted and validated, and display names and subjects are made to
 * fit on one line before MailHeaderLines puts the parts together. The rule behind many cases is
 * that no typed value may start a header line of its own.
 */
#include "core/net/MailHeaders.h"
#include "core/net/MailMessage.h"

#include <gtest/gtest.h>

using namespace quorvi::net;

TEST(MailHeaders, SplitsAtCommasOutsideQuotes) {
  EXPECT_EQ(SplitAddressList("\"Rossi, Mario\" <mario@example.com>, anna@example.com"),
            (std::vector<std::string>{"\"Rossi, Mario\" <mario@example.com>", "anna@example.com"}));
  // Pieces that are empty or hold only blanks are dropped, so stray commas do not produce empty
  // recipients.
  EXPECT_EQ(SplitAddressList(" , a@b.it ,, "), (std::vector<std::string>{"a@b.it"}));
  EXPECT_TRUE(SplitAddressList("").empty());
}

TEST(MailHeaders, AddressPart) {
  EXPECT_EQ(AddressPart("\"Rossi, Mario\" <mario@example.com>"), "mario@example.com");
  EXPECT_EQ(AddressPart("  anna@example.com "), "anna@example.com");
  EXPECT_EQ(AddressPart("Anna < anna@example.com >"), "anna@example.com");
}

// Line breaks, blanks and angle brackets are refused because they would end the address early and
// let the rest be read as another command, header or recipient. Letters outside ASCII are refused
// as well.
TEST(MailHeaders, OnlyPlainAddressesAreValid) {
  struct Case {
    const char* address;
    bool valid;
  };
  const Case cases[] = {
      {"a@b.it", true},
      {"mario.rossi+foto@studio.example", true},
      {"", false},
      {"no-at-sign", false},
      {"two@@example.com", false},
      {"@example.com", false},
      {"a@b.it\r\nRCPT TO:<x@y.z>", false},
      {"a@b.it\nBcc: x@y.z", false},
      {"a b@c.it", false},
      {"a@b.it>, <c@d.it", false},
      {"àlfa@b.it", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsValidAddress(c.address), c.valid) << c.address;
}

TEST(MailHeaders, RecipientsCannotAddHeaders) {
  EXPECT_EQ(FormatRecipient("a@b.it"), "a@b.it");
  EXPECT_EQ(FormatRecipient("\"Rossi, Mario\" <mario@example.com>"), "\"Rossi, Mario\" <mario@example.com>");
  // CR and LF each become a blank, hence the two blanks. The colon and the at sign left in the
  // name then force the quotes.
  EXPECT_EQ(FormatRecipient("Mario\r\nBcc: x@y.z <mario@example.com>"), "\"Mario  Bcc: x@y.z\" <mario@example.com>");
  EXPECT_EQ(FormatRecipient("Niccolò <n@example.com>"), "=?UTF-8?B?TmljY29sw7I=?= <n@example.com>");
  // A line break inside the address itself is not repaired: there is no result at all.
  EXPECT_FALSE(FormatRecipient("Mario <mario@example.com\r\nBcc: x@y.z>"));
}

TEST(MailHeaders, SubjectIsOneLineAndEncodedWhenNotAscii) {
  EXPECT_EQ(EncodeHeaderText("ORDINE n. 26349ABCDEF  del 15/12/2026"), "ORDINE n. 26349ABCDEF  del 15/12/2026");
  EXPECT_EQ(EncodeHeaderText("Ordine\r\nBcc: x@y.z"), "Ordine  Bcc: x@y.z");
  EXPECT_EQ(EncodeHeaderText("Identità"), "=?UTF-8?B?SWRlbnRpdMOg?=");
  // Long text: several encoded words, none longer than 75 characters, none splitting a character.
  const std::string encoded = EncodeHeaderText(std::string(40, 'a') + std::string(20, '\xC3') + "\xA0");
  // The 61 bytes need 84 base64 characters, more than the 75 one word may have including its 12
  // characters of frame, so at least two words must come out. For the last word find gives npos,
  // which min turns into the end of the text.
  size_t start = 0;
  int words = 0;
  while (start < encoded.size()) {
    const size_t end = std::min(encoded.find(' ', start), encoded.size());
    EXPECT_LE(end - start, 75u);
    EXPECT_EQ(encoded.compare(start, 10, "=?UTF-8?B?"), 0);
    start = end + 1;
    ++words;
  }
  EXPECT_GE(words, 2);
}

TEST(MailHeaders, DateIsInEnglishWithOffset) {
  // MailDate follows the local zone, so the zone is fixed for this test and tzset makes the C
  // library read it. The two moments fall in winter and summer time, which gives the offsets +0100
  // and +0200.
  setenv("TZ", "Europe/Rome", 1);
  tzset();
  EXPECT_EQ(MailDate(1765782000), "Mon, 15 Dec 2025 08:00:00 +0100");
  EXPECT_EQ(MailDate(1752562800), "Tue, 15 Jul 2025 09:00:00 +0200");
  unsetenv("TZ");
  tzset();
}

TEST(MailHeaders, HeaderLines) {
  MailHeaderInput in;
  in.From = "noreply@studio.example";
  in.To = {"\"Rossi, Mario\" <mario@example.com>", "anna@example.com"};
  in.Subject = "Ordine QUORVI";
  in.Date = 0;
  in.ProgramName = "quorvi";
  const auto lines = MailHeaderLines(in);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "From: noreply@studio.example");
  EXPECT_EQ(lines[1], "To: \"Rossi, Mario\" <mario@example.com>, anna@example.com");
  EXPECT_EQ(lines[2], "Subject: Ordine QUORVI");
  // Only the start is compared, as the rest depends on the zone of the machine.
  EXPECT_EQ(lines[3].rfind("Date: ", 0), 0u);
  EXPECT_EQ(lines[4], "X-Mailer: Quorvi-Mail quorvi");
}
