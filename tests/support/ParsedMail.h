#pragma once
// A stored mail as a mail reader sees it: Python's email package parses the .eml
// (tests/core/net/parse_eml.py) and hands back its headers and parts as JSON.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace quorvi::test {

inline nlohmann::json ParseMail(const std::filesystem::path& eml) {
  const std::string command =
      "/usr/bin/python3 " + std::string(QUORVI_SOURCE_DIR) + "/tests/core/net/parse_eml.py '" + eml.string() + "'";
  std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe.get()))
    out.append(buffer, n);
  return nlohmann::json::parse(out);
}

} // namespace quorvi::test
