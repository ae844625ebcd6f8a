/*
 * Shows the quick guide in a modal window. AddGuideKey ties F1 to ShowAiuto, which builds the form
 * on the guide in the data folder; the form's constructor gets its text from ReadGuide. A guide
 * that cannot be read gives an empty text box, not an error.
 */
#include "ui/app/Aiuto.h"

#include "core/app/AppContext.h"
#include "core/files/Win1252.h"
#include "ui/app/ImageLists.h"
#include "ui/app/TransferRun.h"
#include "ui/app/WizardHeader.h"

#include <QCoreApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace quorvi::ui {

QString ReadGuide(const std::filesystem::path& file) {
  QFile in(QString::fromStdString(file.string()));
  if (!in.open(QIODevice::ReadOnly))
    return {};
  const QByteArray bytes = in.read(kGuideMaxBytes);
  // A zero byte marks the content as something other than plain text, UTF-16 included, since its
  // Latin letters carry zero bytes.
  if (bytes.contains('\0'))
    return {};
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  // A cut in the middle of a character is not an error of the file.
  const bool cut = in.size() > kGuideMaxBytes;
  // Windows-1252 accents are rarely valid UTF-8: an "é" stored as the single byte E9 and followed
  // by a space is an error there, which leads to this second reading.
  if (utf8.hasError() && !cut)
    text = QString::fromStdString(files::Win1252ToUtf8(std::string_view(bytes.constData(), bytes.size())));
  // Pairs go first; replacing lone carriage returns before them would turn each CRLF into two line
  // ends.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

TForm_Aiuto::TForm_Aiuto(const std::filesystem::path& guideFile, QWidget* parent)
    : TLocalizedForm(parent), GuideText_(new QPlainTextEdit(this)),
      btnClose_(new QPushButton(QCoreApplication::translate("Aiuto", "Chiudi"), this)) {
  setObjectName("TForm_Aiuto");
  setWindowTitle(QCoreApplication::translate("Aiuto", "Guida rapida"));
  setWindowIcon(ProgramIcon());
  auto* header = new TWizardHeader(QCoreApplication::translate("Aiuto", "guida rapida di Quorvi"), {}, this);

  GuideText_->setObjectName("Memo1");
  GuideText_->setAccessibleName(QCoreApplication::translate("Aiuto", "Guida rapida"));
  GuideText_->setReadOnly(true);
  // A caret lets the keyboard, and a screen reader with it, go through the guide line by line.
  GuideText_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  GuideText_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  GuideText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  GuideText_->setPlainText(ReadGuide(guideFile));
  btnClose_->setObjectName("btnClose");
  btnClose_->setMinimumWidth(110);
  // As the default button it answers Enter.
  btnClose_->setDefault(true);
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::accept);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnClose_);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(14, 10, 14, 12);
  body->setSpacing(8);
  body->addWidget(GuideText_, 1);
  body->addLayout(buttons);
  // The outer column has no margins so that the header reaches the window's edges; the body keeps
  // its own.
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(header);
  column->addLayout(body, 1);
  resize(620, 520);
}

void ShowAiuto(const app::AppContext& context, QWidget* parent) {
  TForm_Aiuto form(context.DataFolder / kGuideFileName, parent);
  // Blocks until the guide is closed, so the form can live on the stack.
  form.exec();
}

void AddGuideKey(QWidget* window, const app::AppContext& context) {
  auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window);
  // The context is captured by reference and must outlive the window. With the window as receiver,
  // the connection ends when the window is destroyed.
  QObject::connect(shortcut, &QShortcut::activated, window, [window, &context] {
    // Tested at each key press, so the key works again once the transfer is over.
    if (!TTransferRun::Running(window))
      ShowAiuto(context, window);
  });
}

} // namespace quorvi::ui
