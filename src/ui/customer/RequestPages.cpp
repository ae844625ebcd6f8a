/*
 * Supplies the parts that the request windows have in common: a stack of entry, error and sent
 * pages, and the frame around it with header and two buttons. AddRequestPages fixes the page
 * order, and ShowRequestError depends on it. The error label is reached by object name, while the
 * sent page's label is handed back for the caller to fill.
 */
#include "ui/customer/RequestPages.h"

#include "core/customer/CodeRequest.h"
#include "ui/app/CoreText.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

QLabel* NewPageText(QWidget* page, const char* name) {
  auto* label = new QLabel(page);
  label->setObjectName(name);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

} // namespace

QString LabelText(QString text) {
  return text.replace("\r\n", "\n");
}

QWidget* NewRequestErrorPage(QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName("pgErrore");
  QLabel* text = NewPageText(page, "lblErrore");
  text->setText(LabelText(CoreText(customer::kCodeRequestFailedText)));
  SetErrorText(text, QColor(170, 0, 0));
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(20, 20, 20, 20);
  column->addWidget(text);
  column->addStretch();
  return page;
}

// The text is rebuilt from the fixed message each time, so advice from an earlier failure does not
// pile up. Empty advice adds no blank lines.
void ShowRequestError(QStackedWidget* pages, const std::string& advice) {
  // Index 1 is the error page because AddRequestPages adds it second, after the entry page at 0.
  QWidget* page = pages->widget(1);
  if (auto* text = page->findChild<QLabel*>("lblErrore"))
    text->setText(LabelText(CoreText(customer::kCodeRequestFailedText)) +
                  (advice.empty() ? QString() : QStringLiteral("\n\n") + CoreText(advice)));
  pages->setCurrentWidget(page);
}

QWidget* NewRequestSentPage(QWidget* parent, QLabel*& text) {
  auto* page = new QWidget(parent);
  page->setObjectName("pgOk");
  // Left empty here; the caller gets the pointer and sets the wording, while the page owns the
  // label.
  text = NewPageText(page, "Label12");
  QLabel* note = NewPageText(page, "lblSpam");
  note->setText(QCoreApplication::translate("RequestPages", kSpamNote));
  QFont bold = note->font();
  bold.setBold(true);
  note->setFont(bold);
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(16);
  column->addWidget(text);
  column->addWidget(note);
  column->addStretch();
  return page;
}

void AddRequestPages(QStackedWidget* pages, QWidget* entry, QLabel*& sentText) {
  pages->addWidget(entry);
  pages->addWidget(NewRequestErrorPage(pages));
  pages->addWidget(NewRequestSentPage(pages, sentText));
}

QColor ErrorTextColour(const QWidget* widget, const QColor& onLight) {
  // Lightness runs from 0 to 255, so 128 splits light from dark. A white window keeps onLight; one
  // of (10, 15, 32) has lightness 21 and gets the paler red, as dark red would hardly show on it.
  if (widget->palette().color(QPalette::Window).lightness() >= 128)
    return onLight;
  return QColor(255, 120, 110);
}

void SetErrorText(QLabel* label, const QColor& onLight) {
  QPalette red = label->palette();
  // The colour is picked once, from the palette at this moment; a later change of the window's
  // background needs another call.
  red.setColor(QPalette::WindowText, ErrorTextColour(label, onLight));
  label->setPalette(red);
}

void SetMinimumButtonWidth(QPushButton* button, int width) {
  // A longer caption wins over the wanted width: with 110 asked and a hint of 140 the button gets
  // 140.
  button->setMinimumWidth(qMax(width, button->sizeHint().width()));
}

void LayOutRequestWindow(QDialog* window, QWidget* header, QStackedWidget* pages, QPushButton* invia,
                         QPushButton* annulla, int minimumWidth) {
  invia->setObjectName("btnInvia");
  annulla->setObjectName("btnAnnulla");
  // Nothing in this function enables it again; that is left to the caller.
  invia->setEnabled(false);
  for (QPushButton* button : {invia, annulla}) {
    // An auto-default button in a dialog would answer Enter pressed elsewhere in the window.
    button->setAutoDefault(false);
    SetMinimumButtonWidth(button, 110);
  }
  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(20, 4, 20, 14);
  buttons->addStretch();
  buttons->addWidget(invia);
  buttons->addWidget(annulla);
  auto* column = new QVBoxLayout(window);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(header);
  column->addWidget(pages, 1);
  column->addLayout(buttons);
  // A strut, not the window's minimum width: that would stop the layout from widening
  // the window for larger fonts.
  column->addStrut(minimumWidth);
}

} // namespace quorvi::ui
