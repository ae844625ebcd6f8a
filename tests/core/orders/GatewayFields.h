#pragma once
// The payment gateway's reading of the address the program opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>

namespace quorvi::test {

// The gateway's side: digits give a byte, a letter ends it.
inline std::string DecodePaymentQuery(const std::string& encoded) {
  std::string text;
  int value = -1;
  for (const char c : encoded) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else {
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << encoded;
      EXPECT_GE(value, 0) << encoded;
      text += static_cast<char>(value);
      value = -1;
    }
  }
  EXPECT_EQ(value, -1) << "the code ends without a letter";
  return text;
}

// The gateway's reading of the query: fields split at "&&", then each value decoded.
inline std::map<std::string, std::string> GatewayFields(const std::string& query) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start <= query.size()) {
    const size_t end = std::min(query.find("&&", start), query.size());
    const std::string field = query.substr(start, end - start);
    const size_t equals = field.find('=');
    std::string value;
    const std::string raw = equals == std::string::npos ? std::string() : field.substr(equals + 1);
    for (size_t i = 0; i < raw.size(); ++i)
      if (raw[i] == '%' && i + 2 < raw.size()) {
        value += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        value += raw[i];
      }
    EXPECT_FALSE(fields.contains(field.substr(0, equals))) << "a field twice: " << query;
    fields[field.substr(0, equals)] = value;
    start = end + 2;
  }
  return fields;
}

} // namespace quorvi::test
