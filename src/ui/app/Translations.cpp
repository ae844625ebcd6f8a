/*
 * Works out the language of the windows and puts it into effect for the whole process.
 * ChosenLanguage only computes the answer; LoadTranslations applies it by dropping the old
 * translators, recording the language, setting the default locale and then installing one
 * catalogue. Two function-local statics hold the state that a later call replaces and
 * WindowLanguage reads.
 */
#include "ui/app/Translations.h"

#include "core/app/StudioSettings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

#include <vector>

namespace quorvi::ui {

namespace {

app::Language& LanguageInUse() {
  static app::Language language = app::Language::Italian;
  return language;
}

std::vector<QPointer<QTranslator>>& Installed() {
  static std::vector<QPointer<QTranslator>> translators;
  return translators;
}

// An English desktop keeps its own conventions (en_US, en_IE); English chosen on any
// other desktop reads British dates, day before month as in Italian.
QLocale WindowLocale(app::Language language) {
  if (language == app::Language::Italian)
    return StudioLocale();
  const QLocale system = QLocale::system();
  return system.language() == QLocale::English ? system : QLocale(QLocale::English, QLocale::UnitedKingdom);
}

// The application is the translator's parent and may delete it first, so Installed() keeps a
// QPointer, which then reads null. A catalogue that fails to load leaves nothing in the list.
bool Install(QCoreApplication& application, const QLocale& locale, const QString& name, const QString& folder) {
  auto* translator = new QTranslator(&application);
  if (!translator->load(locale, name, QStringLiteral("_"), folder)) {
    delete translator;
    return false;
  }
  Installed().emplace_back(translator);
  return QCoreApplication::installTranslator(translator);
}

} // namespace

app::Language ChosenLanguage(const QString& dataFolder) {
  const QStringList desktop = QLocale::system().uiLanguages();
  return app::ChooseLanguage(app::LanguageSetting(dataFolder.toStdString(), app::ConfigSettingsFiles()),
                             desktop.isEmpty() ? std::string() : desktop.first().toStdString());
}

bool LoadTranslations(QCoreApplication& application, app::Language language) {
  // Destroying a QTranslator also removes it from the application, so no removeTranslator call is
  // needed.
  for (const QPointer<QTranslator>& translator : Installed())
    delete translator.data();
  Installed().clear();
  LanguageInUse() = language;
  const QLocale locale = WindowLocale(language);
  QLocale::setDefault(locale);
  // English needs only this catalogue, because Qt's own source texts are already English.
  if (language == app::Language::English)
    return Install(application, locale, QStringLiteral("quorvi"), QStringLiteral(":/i18n"));
  // "qt_it" gathers the catalogues of the Qt modules (qtbase_it and the others).
  return Install(application, locale, QStringLiteral("qt"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

app::Language WindowLanguage() {
  return LanguageInUse();
}

QLocale StudioLocale() {
  return QLocale(QLocale::Italian, QLocale::Italy);
}

} // namespace quorvi::ui
