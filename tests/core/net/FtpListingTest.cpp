/*
 * Feeds literal server replies to ParseFtpListing and compares the parsed items, flattened by
 * Describe, with one expected string. A single equality therefore checks names, folder marks,
 * sizes, order and the number of items together. The cases run through Unix lines, DOS lines, and
 * lines that must drop out without taking their neighbours along.
 */
#include "core/net/FtpListing.h"

#include <gtest/gtest.h>

using quorvi::net::FtpListItem;
using quorvi::net::ParseFtpListing;

namespace {

// An empty list gives an empty string, and the closing bar after every item keeps two neighbours
// from running together in the comparison.
std::string Describe(const std::vector<FtpListItem>& items) {
  std::string out;
  for (const auto& item : items)
    out += item.Name + (item.IsFolder ? "/" : "") + ":" + std::to_string(item.Size) + "|";
  return out;
}

} // namespace

// The total line and the two dot folders yield no item. A link loses everything from its arrow on
// and counts as a file, a line without a group column still parses, and blanks before a name are
// dropped.
TEST(FtpListing, UnixStyle) {
  const char* listing = "total 24\r\n"
                        "drwxr-xr-x   2 studio studio     4096 Jan 01 12:00 .\r\n"
                        "drwxr-xr-x   5 studio studio     4096 Jan 01 12:00 ..\r\n"
                        "drwxr-xr-x   2 studio studio     4096 Mar 03  2023 Servizio 01\r\n"
                        "-rw-r--r--   1 studio studio 12345678 Dec 15 07:00 ABCDE123.qrs\r\n"
                        "-rw-r--r--   1 owner         0 Dec 15 07:00 empty.txt\r\n"
                        "lrwxrwxrwx   1 studio studio       11 Dec 15 07:00 latest -> Servizio 01\r\n"
                        "-rw-r--r--   1 studio studio      300 Dec 15 07:00  leading blank.jpg\n";
  EXPECT_EQ(Describe(ParseFtpListing(listing)), "Servizio 01/:4096|ABCDE123.qrs:12345678|empty.txt:0|latest:11|"
                                                "leading blank.jpg:300|");
}

TEST(FtpListing, DosStyle) {
  const char* listing = "01-15-24  10:30AM       <DIR>          Servizio 02\r\n"
                        "12-31-2023  11:59PM           987654321 Preview.qrv\r\n"
                        "02-01-24  09:00AM                    0 vuoto.lst\r\n";
  EXPECT_EQ(Describe(ParseFtpListing(listing)), "Servizio 02/:0|Preview.qrv:987654321|vuoto.lst:0|");
}

TEST(FtpListing, UnknownAndBrokenLinesAreSkipped) {
  const char* listing = "\r\n"
                        "garbage line\r\n"
                        "-rw-r--r-- 1 a b notanumber Jan 01 12:00 bad-size\r\n"
                        "-rw-r--r-- 1 a b -5 Jan 01 12:00 negative\r\n"
                        "01-15-24  10:30AM  12x  bad-dos\r\n"
                        "-rw-r--r-- 1 a b 10 Jan 01 12:00\r\n"
                        "-rw-r--r-- 1 a b 7 Jan 01 12:00 ok";
  // The one good line has no line ending, so the end of the text must close a line too.
  EXPECT_EQ(Describe(ParseFtpListing(listing)), "ok:7|");
  EXPECT_TRUE(ParseFtpListing("").empty());
}
