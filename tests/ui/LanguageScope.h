#pragma once
// The windows speak `language` while this lives; afterwards Italian is the language in
// use again, with no catalogue installed and the default locale as before, as the other
// tests of the executable expect.
#include "ui/app/Translations.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>
#include <gtest/gtest.h>

namespace quorvi::test {

class LanguageScope {
public:
  explicit LanguageScope(app::Language language) { EXPECT_TRUE(ui::LoadTranslations(*qApp, language)); }
  ~LanguageScope() {
    ui::LoadTranslations(*qApp, app::Language::Italian);
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
    QLocale::setDefault(Previous_);
  }
  LanguageScope(const LanguageScope&) = delete;
  LanguageScope& operator=(const LanguageScope&) = delete;

private:
  QLocale Previous_;
};

} // namespace quorvi::test
