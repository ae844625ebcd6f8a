#pragma once
// A stored mail as a mail reader sees it: Python's email package parses the .eml
// (tests/core/net/parse_eml.py) and hands back its headers and parts as JSON.
#include <nlohmann/json.hpp>

#include <cstdint>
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

// The bytes of a part that the parser handed back as base64.
inline std::string PartBytes(const nlohmann::json& part) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : part.value("base64", std::string())) {
    const size_t value = alphabet.find(c);
    if (value == std::string::npos)
      continue;
    bits = (bits << 6) | static_cast<uint32_t>(value);
    if ((count += 6) >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

} // namespace quorvi::test
