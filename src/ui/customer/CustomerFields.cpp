/*
 * Builds a column of labelled edit boxes and moves a customer record into and out of them. The
 * boxes are held as child widgets and found by object name, so the names given in the constructor
 * are the keys that Values and SetValues rely on. An edit in a box is passed on as Changed, after
 * which a window can ask Complete. StoredCustomer reads the record from disk separately.
 */
#include "ui/customer/CustomerFields.h"

#include "core/app/AppContext.h"
#include "core/customer/CodeRequest.h"
#include "core/files/Settings.h"
#include "ui/app/AreaColours.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <filesystem>

namespace quorvi::ui {

namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromStdString(text);
}

std::string ToUtf8(const QLineEdit* edit) {
  return edit->text().toStdString();
}

} // namespace

// The order of the Add calls is the order on screen and differs from the numbers in the names:
// Edit7 is the second row. The last two boxes stay editable whatever personalReadOnly says.
TCustomerFields::TCustomerFields(bool personalReadOnly, QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setColumnStretch(1, 1);
  Add("Edit1", QCoreApplication::translate("CustomerFields", "Nome"), 80, personalReadOnly);
  Add("Edit7", QCoreApplication::translate("CustomerFields", "Cognome"), 80, personalReadOnly);
  Add("Edit2", QCoreApplication::translate("CustomerFields", "Telefono"), 40, personalReadOnly);
  Add("Edit3", QCoreApplication::translate("CustomerFields", "Cellulare"), 40, personalReadOnly);
  Add("Edit4", QCoreApplication::translate("CustomerFields", "e-Mail"), 80, personalReadOnly);
  ServiceLabel_ = Add("Edit5", QCoreApplication::translate("CustomerFields", "Riferimenti servizio"), 160, false);
  Add("Edit8", QCoreApplication::translate("CustomerFields", "Identità"), 160, false,
      QCoreApplication::translate("CustomerFields", "(Luogo del servizio)"));
}

QLabel* TCustomerFields::Add(const char* name, const QString& label, int maxLength, bool readOnly,
                             const QString& hint) {
  auto* grid = static_cast<QGridLayout*>(layout());
  auto* caption = new QLabel(label, this);
  auto* edit = new QLineEdit(this);
  edit->setObjectName(name);
  edit->setMaxLength(maxLength);
  caption->setBuddy(edit);
  // Without focus the Tab key skips the box as well.
  if (readOnly) {
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    SetAreaColours(*edit, {.Text = QColor(64, 64, 64), .Background = QColor(224, 224, 224)});
    // The frame's corners stay the window's.
    edit->setAutoFillBackground(false);
  }
  // textChanged also fires for setText, so SetValues can emit Changed up to seven times, and a
  // listener may see some boxes still holding their old text.
  connect(edit, &QLineEdit::textChanged, this, &TCustomerFields::Changed);
  grid->addWidget(caption, Row_, 0);
  grid->addWidget(edit, Row_, 1);
  if (!hint.isEmpty()) {
    auto* note = new QLabel(hint, this);
    note->setObjectName(QString(name) + "Hint");
    grid->addWidget(note, Row_, 2);
  }
  // Row_ is the next free grid row: 0 for the first box, 6 for the seventh.
  ++Row_;
  return caption;
}

QLineEdit* TCustomerFields::Edit(const char* name) const {
  // Gives nullptr for an unknown name; Values and SetValues use the result unchecked, so a renamed
  // box must be renamed there too.
  return findChild<QLineEdit*>(name, Qt::FindDirectChildrenOnly);
}

files::UserReference TCustomerFields::Values() const {
  files::UserReference values;
  values.FirstName = ToUtf8(Edit("Edit1"));
  values.LastName = ToUtf8(Edit("Edit7"));
  values.Phone = ToUtf8(Edit("Edit2"));
  values.Mobile = ToUtf8(Edit("Edit3"));
  values.Email = ToUtf8(Edit("Edit4"));
  values.ServiceReference = ToUtf8(Edit("Edit5"));
  values.IdentityName = ToUtf8(Edit("Edit8"));
  return values;
}

// A box cuts text beyond its maximum length: a first name of 100 characters is read back by Values
// as 80.
void TCustomerFields::SetValues(const files::UserReference& values) {
  Edit("Edit1")->setText(FromUtf8(values.FirstName));
  Edit("Edit7")->setText(FromUtf8(values.LastName));
  Edit("Edit2")->setText(FromUtf8(values.Phone));
  Edit("Edit3")->setText(FromUtf8(values.Mobile));
  Edit("Edit4")->setText(FromUtf8(values.Email));
  Edit("Edit5")->setText(FromUtf8(values.ServiceReference));
  Edit("Edit8")->setText(FromUtf8(values.IdentityName));
}

bool TCustomerFields::Complete() const {
  return customer::IsCodeRequestComplete(Values());
}

files::UserReference StoredCustomer(const app::AppContext& context) {
  std::error_code ec;
  // With the error code, a path that cannot be examined counts as missing instead of throwing.
  if (!std::filesystem::exists(context.MainDataFile, ec))
    return {};
  try {
    return files::ReadUserReference(context.MainDataFile, true);
  } catch (const std::exception&) {
    return {};
  }
}

} // namespace quorvi::ui
