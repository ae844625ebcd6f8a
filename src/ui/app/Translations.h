#pragma once
// The windows' language: Quorvi's own catalogue (the source texts are Italian, English
// is translated), Qt's catalogue for its standard dialogs and buttons, and the default
// QLocale, so that dates, numbers and money in the windows follow the language. What
// goes to the studio formats with StudioLocale() and never passes the translator.
//
// Threading: GUI thread, once the application object exists.
#include "core/app/Language.h"

#include <QLocale>
#include <QString>

class QCoreApplication;

namespace quorvi::ui {

// The language [ui] language of the settings (those of `dataFolder` included) or else
// the desktop's language chooses.
app::Language ChosenLanguage(const QString& dataFolder);

// Replaces the catalogues an earlier call installed with those of `language` and makes
// its locale the default; false when a catalogue cannot be found (that part then speaks
// its source language).
bool LoadTranslations(QCoreApplication& application, app::Language language);

// The language LoadTranslations set last; Italian before any call.
app::Language WindowLanguage();

// The Italian of the studio: order files, mails and the order PDF.
QLocale StudioLocale();

} // namespace quorvi::ui
