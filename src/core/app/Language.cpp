/*
 * Picks the windows' language from the studio's setting or, failing that, from the system's
 * language name, comparing both in lower case.
 */
#include "core/app/Language.h"

#include "core/app/StudioSettings.h"

#include <algorithm>
#include <cctype>

namespace quorvi::app {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool IsEnglish(std::string_view name) {
  const std::string lower = Lower(name);
  // The separator is required: "en_GB" and "en.UTF-8" match, while a longer code that merely
  // begins with "en" does not.
  return lower == "en" || lower.starts_with("en_") || lower.starts_with("en-") || lower.starts_with("en.");
}

} // namespace

Language ChooseLanguage(std::string_view setting, std::string_view systemLanguage) {
  const std::string chosen = Lower(setting);
  if (chosen == "it")
    return Language::Italian;
  if (chosen == "en")
    return Language::English;
  // The setting "English" with the system language "de_DE" reaches this line and gives Italian.
  return IsEnglish(systemLanguage) ? Language::English : Language::Italian;
}

std::string LanguageSetting(const std::filesystem::path& dataFolder,
                            const std::vector<std::filesystem::path>& configFiles) {
  StudioSettings settings;
  std::vector<std::filesystem::path> files = configFiles;
  files.push_back(dataFolder / kStudioSettingsFileName);
  for (const auto& file : files) {
    std::error_code error;
    // A file that fails partway may still have given its language: MergeFile applies keys as they
    // are read.
    if (std::filesystem::is_regular_file(file, error))
      settings.MergeFile(file);
  }
  return settings.Language;
}

} // namespace quorvi::app
