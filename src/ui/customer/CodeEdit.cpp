#include "ui/customer/CodeEdit.h"

#include "core/customer/LocalNames.h"

#include <QLineEdit>
#include <QValidator>

namespace quorvi::ui {

namespace {

// Upper-cases the text in place; every text is acceptable.
class TUpperCaseValidator : public QValidator {
public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

} // namespace

void MakeCodeEdit(QLineEdit* edit) {
  edit->setMaxLength(static_cast<int>(customer::kIdentityCodeLength));
  edit->setValidator(new TUpperCaseValidator(edit));
}

} // namespace quorvi::ui
