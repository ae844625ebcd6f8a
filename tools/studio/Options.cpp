/*
 * Sorts the arguments once, in the constructor, into flags, named values and positionals; the
 * other methods only look things up. A named option keeps its values in the order given, and the
 * single-value getters take the last one.
 */
#include "studio/Options.h"

#include "studio/Checks.h"

namespace quorvi::studio {

Options::Options(const std::vector<std::string>& args, const std::set<std::string>& valueNames,
                 const std::set<std::string>& flagNames) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // "-", "--", "-x" and "-5" all fail this test and count as plain arguments.
    if (a.size() < 3 || a.compare(0, 2, "--") != 0) {
      Positional_.push_back(a);
      continue;
    }
    const std::string name = a.substr(2);
    // Flags are tested first, so a name declared in both sets takes no value.
    if (flagNames.contains(name)) {
      Flags_.insert(name);
    } else if (valueNames.contains(name)) {
      if (i + 1 >= args.size())
        throw ToolError("option --" + name + " needs a value");
      // The next argument is taken whatever it looks like: "--title --x" stores "--x" as the
      // title.
      Values_[name].push_back(args[++i]);
    } else {
      throw ToolError("unknown option --" + name);
    }
  }
}

// Looks at options with values only; flags are asked through Flag.
bool Options::Has(const std::string& name) const {
  return Values_.contains(name);
}

const std::string& Options::Required(const std::string& name) const {
  const auto it = Values_.find(name);
  if (it == Values_.end())
    throw ToolError("option --" + name + " is required");
  // back() is valid because an entry is created only together with its first value. The reference
  // lives as long as this Options object.
  return it->second.back();
}

std::string Options::Get(const std::string& name, const std::string& fallback) const {
  const auto it = Values_.find(name);
  return it == Values_.end() ? fallback : it->second.back();
}

const std::vector<std::string>& Options::All(const std::string& name) const {
  // A shared empty list, so that a reference can be returned for an absent option.
  static const std::vector<std::string> none;
  const auto it = Values_.find(name);
  return it == Values_.end() ? none : it->second;
}

// The range applies to a given value only; the fallback is returned unchecked.
int Options::Int(const std::string& name, int fallback, int min, int max) const {
  if (!Has(name))
    return fallback;
  return ParseInt("--" + name, Required(name), min, max);
}

} // namespace quorvi::studio
