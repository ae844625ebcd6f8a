#pragma once
// What the first-run dialog and the request window share: the pages a code request
// ends on, pgErrore (the mail was refused) and pgOk (sent; its text names the address),
// and the frame around them.
//
// Threading: GUI thread only.
#include <QColor>
#include <QString>

#include <string>

class QDialog;
class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

namespace quorvi::ui {

inline constexpr const char* kSpamNote = QT_TRANSLATE_NOOP(
    "RequestPages", "Se non trovate la mail nella posta in arrivo, provate a cercarla nella cartella SPAM.");

// The program's texts keep their CR LF line ends; a label wants plain line feeds.
QString LabelText(QString text);

QWidget* NewRequestErrorPage(QWidget* parent);
// `text` receives the label (Label12) that takes the sent text.
QWidget* NewRequestSentPage(QWidget* parent, QLabel*& text);

// The entry page followed by pgErrore and pgOk.
void AddRequestPages(QStackedWidget* pages, QWidget* entry, QLabel*& sentText);
// Turns to pgErrore, its text followed by `advice` when there is some.
void ShowRequestError(QStackedWidget* pages, const std::string& advice);
// The header band, the pages and, bottom right, "Invia richiesta" (off until the fields
// are complete) and "Annulla"; at least `minimumWidth` wide, wider when the texts ask.
void LayOutRequestWindow(QDialog* window, QWidget* header, QStackedWidget* pages, QPushButton* invia,
                         QPushButton* annulla, int minimumWidth);
// The red of an error text that reads on the window's own background, light or dark:
// `onLight` where the desktop is light.
QColor ErrorTextColour(const QWidget* widget, const QColor& onLight);
// An error text in that red.
void SetErrorText(QLabel* label, const QColor& onLight);
// A button is never narrower than its text, however large the font.
void SetMinimumButtonWidth(QPushButton* button, int width);

} // namespace quorvi::ui
