#pragma once
// Parsing of the text an FTP server returns for LIST: the Unix style ("drwxr-xr-x 2 u g
// 4096 Jan 01 12:00 name") and the DOS style ("01-15-24  10:30AM  <DIR>  name").
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi::net {

struct FtpListItem {
  std::string Name;
  int64_t Size = 0;
  bool IsFolder = false;
};

// One entry per file or folder line; "." and "..", totals and lines of an unknown
// style are left out. Symbolic links are listed by their own name.
std::vector<FtpListItem> ParseFtpListing(std::string_view text);

// A name as the server sent it, in UTF-8: read as Windows-1252 when the server is set to
// that code page, and also when it is not valid UTF-8 (a tree made on Windows).
std::string ListedNameToUtf8(std::string_view name, bool windows1252);

} // namespace quorvi::net
