#pragma once
// The pages a code request ends on, shared by the first-run dialog and the request
// window: pgErrore (the mail was refused) and pgOk (sent; its text names the address).
//
// Threading: GUI thread only.
#include <QString>

#include <string>

class QLabel;
class QWidget;

namespace quorvi::ui {

inline constexpr const char* kSpamNote =
    "Se non trovate la mail nella posta in arrivo, provate a cercarla nella cartella SPAM.";

// The program's texts keep their CR LF line ends; a label wants plain line feeds.
QString LabelText(const std::string& text);

QWidget* NewRequestErrorPage(QWidget* parent);
// `text` receives the label (Label12) that takes the sent text.
QWidget* NewRequestSentPage(QWidget* parent, QLabel*& text);

} // namespace quorvi::ui
