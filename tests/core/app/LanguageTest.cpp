/*
 * Checks how the program picks Italian or English: LanguageSetting reads the language key from the
 * settings files and gives an empty string when none has it, and ChooseLanguage weighs that text
 * against the desktop's locale, with Italian as the fallback.
 */
#include "core/app/Language.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace quorvi;
using app::Language;
using quorvi::test::TempDir;

TEST(Language, TheSettingWinsAndOnlyEnglishDesktopsGetEnglish) {
  struct Case {
    const char* Setting;
    const char* System;
    Language Expected;
  };
  // A setting that is not known, such as fr or en with a blank before it, counts as none and the
  // desktop decides. The locale needs en as a whole part, so eng stays Italian.
  const Case cases[] = {
      {"", "en_GB", Language::English},       {"", "en-US", Language::English},   {"", "en", Language::English},
      {"", "EN_us.UTF-8", Language::English}, {"", "it_IT", Language::Italian},   {"", "de_DE", Language::Italian},
      {"", "C", Language::Italian},           {"", "", Language::Italian},        {"", "eng", Language::Italian},
      {"it", "en_GB", Language::Italian},     {"EN", "it_IT", Language::English}, {"en", "fr_FR", Language::English},
      {"fr", "en_GB", Language::English},     {"fr", "it_IT", Language::Italian}, {" en", "de", Language::Italian},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::ChooseLanguage(c.Setting, c.System), c.Expected) << '"' << c.Setting << "\" " << c.System;
}

TEST(Language, TheLaterSettingsFileWinsAndADamagedOneIsPassedOver) {
  TempDir dir;
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir / name) << text;
    return dir / name;
  };
  const auto system = write("system.ini", "[ui]\nlanguage = en\n");
  const auto user = write("user.ini", "[server]\nhost = example\n");
  EXPECT_EQ(app::LanguageSetting(dir.Path(), {system, user, dir / "missing.ini"}), "en");

  write("studio.ini", "[UI]\nLanguage = it\n");
  EXPECT_EQ(app::LanguageSetting(dir.Path(), {system, user}), "it");

  // The header lacks its closing bracket. Removing studio.ini matters, as its value would hide the
  // outcome.
  const auto damaged = write("damaged.ini", "[ui\nlanguage = it\n");
  std::filesystem::remove(dir / "studio.ini");
  EXPECT_EQ(app::LanguageSetting(dir.Path(), {system, damaged}), "en");
  EXPECT_EQ(app::LanguageSetting(dir.Path(), {}), "");
}
