#pragma once
// What a QR reader finds in a picture: zbarimg's raw text of each code, nothing when it
// finds none. The test packages install zbar-tools; a missing reader fails the test.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace quorvi::test {

inline std::string ReadQrCodes(const std::filesystem::path& picture) {
  // Binary: the bytes as the code holds them. Otherwise zbar guesses a character set for
  // a short text and may read UTF-8 as Big5.
  const std::string command = "zbarimg --raw -q -Sbinary '" + picture.string() + "' 2>/dev/null";
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
  EXPECT_TRUE(pipe) << command;
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
    out.append(buffer, n);
  const int status = pclose(pipe.release());
  // 0: codes found, 4 (as exit status): none; anything else is a reader that did not run.
  EXPECT_TRUE(status == 0 || WEXITSTATUS(status) == 4) << command << " exited with " << status;
  // zbarimg ends each code with a line break.
  if (!out.empty() && out.back() == '\n')
    out.pop_back();
  return out;
}

} // namespace quorvi::test
