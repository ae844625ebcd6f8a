#pragma once
// A PDF read back as a reader sees it: its text laid out by pdftotext, page by page.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace quorvi::test {

inline std::string Tool(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput().toStdString();
}

inline std::string PdfText(const std::filesystem::path& pdf) {
  return Tool("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
}

// The text of each page (pdftotext ends every page with a form feed).
inline std::vector<std::string> Pages(const std::string& text) {
  std::vector<std::string> pages;
  size_t start = 0;
  for (size_t end = text.find('\f'); end != std::string::npos; end = text.find('\f', start)) {
    pages.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pages;
}

inline bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A line holding these words in this order with only blanks between them; with wholeLine
// nothing else is on that line.
inline bool HasLine(const std::string& text, const std::vector<std::string>& words, bool wholeLine = false) {
  const std::string before = wholeLine ? "(^|\\n)[ \\t]*" : "(^|\\n|[ \\t])";
  const std::string after = wholeLine ? "[ \\t]*(\\n|$)" : "([ \\t]|\\n|$)";
  std::string pattern;
  for (size_t i = 0; i < words.size(); ++i)
    pattern += (i ? "[ \\t]+" : "") + std::regex_replace(words[i], std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
  return std::regex_search(text, std::regex(before + pattern + after));
}

// Every page ends in "n di N" on a line of its own.
inline bool EveryPageCounted(const std::vector<std::string>& pages) {
  for (size_t i = 0; i < pages.size(); ++i)
    if (!HasLine(pages[i], {std::to_string(i + 1), "di", std::to_string(pages.size())}, true))
      return false;
  return !pages.empty();
}

} // namespace quorvi::test
