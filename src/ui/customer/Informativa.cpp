/*
 * Fills a fixed notice with a studio's details and shows it in a frameless modal window.
 * PrivacyNoticeText builds the text from the settings alone, without a widget, and the constructor
 * puts it in a read-only box. Because the window has no system frame, the form supplies its own
 * title strip, border and position.
 */
#include "ui/customer/Informativa.h"

#include "core/app/StudioSettings.h"
#include "ui/app/TitleStrip.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

// Only marked for translation here; the lookup happens where kTitle is used, since a static
// initialiser would run before a translator is installed.
const char* const kTitle = QT_TRANSLATE_NOOP("Informativa", "Informativa sulla tutela dei dati personali");

QString Utf8(const std::string& text) {
  return QString::fromStdString(text);
}

// A phone number read across two lines is easily misdialled.
QString Unbroken(QString text) {
  // Spaces become no-break spaces and hyphens non-breaking ones, so a number such as "12 34-56"
  // moves to the next line whole.
  return text.replace(QChar(' '), QChar(0x00A0)).replace(QChar('-'), QChar(0x2011));
}

} // namespace

QString PrivacyNoticeText(const app::StudioSettings& studio) {
  const QString name = Utf8(studio.StudioName);
  // One arg() call with four values replaces the places in a single pass. A "%2" inside the
  // studio's name therefore stays as it is, which chained calls would overwrite. The name fills
  // each %1, and translations must keep the same numbering.
  return QCoreApplication::translate(
             "Informativa", "Ai sensi dell'art. 13 del D. Lgs. 196/2003 (Codice in materia di protezione dei dati "
                            "personali), %1 informa che i dati personali forniti non vengono comunicati né ceduti a "
                            "terzi e sono conservati su supporto elettronico con misure di sicurezza adeguate.\n\n"
                            "I dati sono trattati esclusivamente per fornire i servizi richiesti.\n\n"
                            "Il conferimento dei dati è obbligatorio per accedere ai servizi: il rifiuto di fornirli o "
                            "di acconsentire al loro trattamento rende impossibile l'erogazione del servizio.\n\n"
                            "Ai sensi dell'art. 7 è possibile chiedere in ogni momento la rettifica, l'integrazione o "
                            "la cancellazione dei propri dati rivolgendosi a %1 per telefono (%2), per e-mail (%3) o "
                            "per lettera (%4).\n\n"
                            "Titolare del trattamento è %1, nella persona del suo legale rappresentante.")
      .arg(name, Unbroken(Utf8(studio.StudioPhone)), Utf8(studio.StudioContact), Utf8(studio.StudioAddress));
}

TForm_Informativa::TForm_Informativa(const app::StudioSettings& studio, QWidget* parent)
    : TLocalizedForm(parent, Qt::Dialog | Qt::FramelessWindowHint), NoticeText_(new QPlainTextEdit(this)),
      btnChiudi_(new QPushButton(QCoreApplication::translate("Informativa", "Chiudi"), this)) {
  setObjectName("TForm_Informativa");
  setWindowTitle(QCoreApplication::translate("Informativa", kTitle));

  auto* header = new TTitleStrip(this);
  header->SetText(QCoreApplication::translate("Informativa", kTitle));
  auto* studioName = new QLabel(Utf8(studio.StudioName), this);
  studioName->setObjectName("lblStudio");
  QFont big = studioName->font();
  big.setBold(true);
  // Scales with the font in use: 10 points become 13.
  big.setPointSizeF(big.pointSizeF() * 1.3);
  studioName->setFont(big);
  auto* title = new QLabel(QCoreApplication::translate("Informativa", kTitle), this);
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);

  NoticeText_->setObjectName("Memo1");
  NoticeText_->setReadOnly(true);
  // Lines wrap at the box's width by default, so there is nothing to scroll sideways.
  NoticeText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  NoticeText_->setPlainText(PrivacyNoticeText(studio));
  NoticeText_->setAccessibleName(QCoreApplication::translate("Informativa", kTitle));
  btnChiudi_->setObjectName("btnChiudi");
  btnChiudi_->setMinimumWidth(110);
  btnChiudi_->setDefault(true);
  connect(btnChiudi_, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnChiudi_);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(16, 12, 16, 14);
  body->addWidget(studioName);
  body->addWidget(title);
  body->addSpacing(6);
  body->addWidget(NoticeText_, 1);
  body->addLayout(buttons);
  auto* column = new QVBoxLayout(this);
  // The one-pixel margin leaves free the edge where paintEvent draws the border; with 0 the header
  // and its neighbours would cover it.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  column->addWidget(header);
  column->addLayout(body, 1);

  resize(560, 400);
}

void TForm_Informativa::paintEvent(QPaintEvent* event) {
  TLocalizedForm::paintEvent(event);
  // Without a window frame a thin border keeps it apart from the window below.
  QPainter painter(this);
  painter.setPen(QColor(57, 93, 150));
  // A one-pixel outline extends one pixel past the rectangle's width and height. For a window of
  // 560 by 400 the rectangle is 559 by 399, which puts the right line on column 559 and the bottom
  // one on row 399, the last visible ones.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TForm_Informativa::showEvent(QShowEvent* event) {
  TLocalizedForm::showEvent(event);
  // Centres on the primary screen's area without taskbars, not on the parent. Done on showing,
  // when the size is settled; with no screen the position stays as it is.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // Otherwise the notice box, created first, could take the focus and the keys meant for closing.
  btnChiudi_->setFocus();
}

int ShowInformativa(QWidget* parent, const app::StudioSettings& studio) {
  TForm_Informativa form(studio, parent);
  return form.exec();
}

} // namespace quorvi::ui
