/*
 * Builds one dialog with all five buttons, then lets Setup size it, show the wanted buttons and
 * choose the default. Mouse clicks, Enter and Escape all end in btnSiClick, which applies the
 * input guard and closes the box with the result of the button's tag. kMsgBoxButtons fixes the
 * order that Buttons_ and the flags in Setup share.
 */
#include "ui/app/MsgBox.h"

#include "ui/app/MsgBoxPanel.h"
#include "ui/app/TitleStrip.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace quorvi::ui {

// The panel's 57 on the left (10 + 32 + 15) and 10 on the right must make the 67 that Setup
// subtracts, or the text would be measured at one width and painted at another.
static_assert(TMsgBoxPanel::kTextLeft + TMsgBoxPanel::kTextRight == kMsgBoxTextInset);

namespace {
// What remains of the chrome once the title strip and the panel's text margins are taken off, so
// the parts add up to the height MsgBoxHeight allows.
constexpr int kButtonStripHeight =
    kMsgBoxChrome - TTitleStrip::kHeight - TMsgBoxPanel::kTextTop - TMsgBoxPanel::kTextBottom;
}

int MsgBoxResultOfTag(int tag) {
  for (const TMsgBoxButton& button : kMsgBoxButtons)
    if (button.Tag == tag)
      return button.Result;
  return 0;
}

int MsgBoxDefaultIndex(int defaultResult) {
  for (size_t i = 0; i < kMsgBoxButtons.size(); ++i)
    if (kMsgBoxButtons[i].Result == defaultResult)
      return static_cast<int>(i);
  return -1;
}

// With 120 requested, a text 20 high needs 107 and the box stays at 120; a text 60 high makes it
// 147.
int MsgBoxHeight(int requested, int measuredTextHeight) {
  return qMax(requested, measuredTextHeight + kMsgBoxChrome);
}

TForm_MsgBox::TForm_MsgBox(QWidget* parent)
    : TLocalizedForm(parent, Qt::Dialog | Qt::FramelessWindowHint), Title_(new TTitleStrip(this)),
      Panel_(new TMsgBoxPanel(this)) {
  setObjectName("TForm_MsgBox");
  auto* strip = new QWidget(this);
  strip->setFixedHeight(kButtonStripHeight);
  auto* buttons = new QHBoxLayout(strip);
  buttons->setContentsMargins(8, 4, 8, 8);
  buttons->addStretch();
  for (size_t i = 0; i < kMsgBoxButtons.size(); ++i) {
    auto* button = new QPushButton(QCoreApplication::translate("MsgBox", kMsgBoxButtons[i].Caption), strip);
    button->setObjectName(kMsgBoxButtons[i].Name);
    // btnSiClick serves all the buttons and tells them apart by this property.
    button->setProperty("Tag", kMsgBoxButtons[i].Tag);
    // Enter belongs to the box: it presses the default button or nothing.
    button->setAutoDefault(false);
    button->setMinimumWidth(75);
    connect(button, &QPushButton::clicked, this, &TForm_MsgBox::btnSiClick);
    buttons->addWidget(button);
    Buttons_[i] = button;
  }
  buttons->addStretch();

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(Title_);
  column->addWidget(Panel_, 1);
  column->addWidget(strip);
}

void TForm_MsgBox::Setup(const TMsgBoxOptions& options) {
  const int width = options.Width;
  // The text is measured at its final width, because wrapping decides the height.
  const int height = MsgBoxHeight(options.Height, Panel_->MeasureText(options.Text, width - kMsgBoxTextInset));
  setFixedSize(width, height);

  Panel_->SetIcon(static_cast<int>(options.Icon));
  IgnoreInputMs_ = options.IgnoreInputMs;
  Title_->SetText(options.Caption);
  // The title strip is painted: assistive technology reads the window's own title.
  setWindowTitle(options.Caption);
  setAccessibleDescription(options.Text);
  Panel_->SetText(options.Text);

  // Must follow the order of kMsgBoxButtons, not that of the fields in TMsgBoxOptions.
  const bool shown[] = {options.ShowSi, options.ShowSiTutti, options.ShowNo, options.ShowOk, options.ShowAnnulla};
  for (size_t i = 0; i < Buttons_.size(); ++i) {
    Buttons_[i]->setVisible(shown[i]);
    // Clears the bold face that an earlier Setup may have left on another default button.
    QFont plain = Buttons_[i]->font();
    plain.setBold(false);
    Buttons_[i]->setFont(plain);
  }

  // A DefaultResult of 0 matches no button, so nothing is bold and Enter does nothing.
  const int index = MsgBoxDefaultIndex(options.DefaultResult);
  Default_ = index < 0 ? nullptr : Buttons_[static_cast<size_t>(index)];
  if (Default_) {
    QFont bold = Default_->font();
    bold.setBold(true);
    Default_->setFont(bold);
    Default_->setFocus();
  }
}

void TForm_MsgBox::showEvent(QShowEvent* event) {
  // Centres on the primary screen; given a parent, the base class then moves the box over the
  // parent's window on its first showing.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  TLocalizedForm::showEvent(event);
  // The guard time counts from here, not from Setup.
  Shown_.start();
  if (Default_)
    Default_->setFocus();
}

void TForm_MsgBox::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Going through click() puts the key under the same guard as the mouse. A default button that
    // is hidden is not pressed.
    if (Default_ && !Default_->isHidden())
      Default_->click();
    return;
  case Qt::Key_Escape:
    // Escape is the box's way back: Annulla, else No, else a lone Ok.
    for (const int result : {mrCancel, mrNo, mrOk})
      for (size_t i = 0; i < kMsgBoxButtons.size(); ++i)
        if (kMsgBoxButtons[i].Result == result && !Buttons_[i]->isHidden()) {
          Buttons_[i]->click();
          return;
        }
    // With none of the three on show, Escape is swallowed; QDialog's own handling would close the
    // box without an answer.
    return;
  default: TLocalizedForm::keyPressEvent(event);
  }
}

void TForm_MsgBox::btnSiClick() {
  if (Guarded())
    return;
  const int tag = sender()->property("Tag").toInt();
  done(MsgBoxResultOfTag(tag));
}

int MsgBox(const TMsgBoxOptions& options) {
  TForm_MsgBox box;
  box.Setup(options);
  // Closing the window without a button gives QDialog::Rejected, 0, which is no button's result.
  return box.exec();
}

void ShowResultBox(const QString& caption, const QString& text, int width) {
  TForm_MsgBox box;
  box.Setup(
      {.Caption = caption, .Text = text, .DefaultResult = mrOk, .Width = width, .IgnoreInputMs = kResultBoxGuardMs});
  box.exec();
}

} // namespace quorvi::ui
