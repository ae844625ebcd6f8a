#pragma once
// Command-line options of the studio tool: "--name value" pairs, flags and plain
// arguments. Anything not declared by the command is refused.
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorvi::studio {

// Bad input from the user: the message says what to fix.
class ToolError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class Options {
public:
  // valueNames take one value each (and may repeat); flagNames take none.
  Options(const std::vector<std::string>& args, const std::set<std::string>& valueNames,
          const std::set<std::string>& flagNames = {});

  bool Has(const std::string& name) const;
  bool Flag(const std::string& name) const { return Flags_.contains(name); }
  // The last value given; throws ToolError when the option is missing.
  const std::string& Required(const std::string& name) const;
  std::string Get(const std::string& name, const std::string& fallback = "") const;
  const std::vector<std::string>& All(const std::string& name) const;
  const std::vector<std::string>& Positional() const { return Positional_; }

  // Whole decimal numbers within [min, max]; throws ToolError otherwise.
  int Int(const std::string& name, int fallback, int min, int max) const;

private:
  std::map<std::string, std::vector<std::string>> Values_;
  std::set<std::string> Flags_;
  std::vector<std::string> Positional_;
};

} // namespace quorvi::studio
