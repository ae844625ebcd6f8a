#pragma once
// The language of the windows. The studio's texts (mails, order files, the order PDF)
// are Italian whatever this says.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quorvi::app {

enum class Language { Italian, English };

// `setting` is [ui] language ("it" or "en", any case; anything else is not a choice);
// without a choice, `systemLanguage` ("en_GB", "en-US", "en", "it_IT") decides:
// English for English, Italian for every other language.
Language ChooseLanguage(std::string_view setting, std::string_view systemLanguage);

// [ui] language of the studio.ini files LoadStudioSettings reads, the later file
// winning; "" when none says. Read before the windows and the options exist, so a file
// that cannot be read is passed over here: the start reports it later.
std::string LanguageSetting(const std::filesystem::path& dataFolder,
                            const std::vector<std::filesystem::path>& configFiles);

} // namespace quorvi::app
