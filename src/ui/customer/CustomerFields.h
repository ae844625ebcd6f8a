#pragma once
// The customer's seven data boxes of the code-request windows, labelled and limited to
// the lengths of the stored customer record. The first five can be made read-only
// (grey) where the window only shows the stored data.
//
// Threading: GUI thread only.
#include "core/files/Records.h"

#include <QWidget>

namespace quorvi::app {
struct AppContext;
}

class QLabel;
class QLineEdit;

namespace quorvi::ui {

class TCustomerFields : public QWidget {
  Q_OBJECT
public:
  explicit TCustomerFields(bool personalReadOnly, QWidget* parent = nullptr);

  // Edit1 Nome, Edit7 Cognome, Edit2 Telefono, Edit3 Cellulare, Edit4 e-Mail,
  // Edit5 Riferimenti servizio, Edit8 Identità.
  QLineEdit* Edit(const char* name) const;
  QLabel* ServiceLabel() const { return ServiceLabel_; }

  files::UserReference Values() const;
  // The seven fields of `values` go into their boxes.
  void SetValues(const files::UserReference& values);
  bool Complete() const;

signals:
  void Changed();

private:
  // Returns the label of the new box.
  QLabel* Add(const char* name, const QString& label, int maxLength, bool readOnly, const QString& hint = {});

  QLabel* ServiceLabel_ = nullptr;
  int Row_ = 0;
};

// The stored customer, or nothing when there is no readable settings file: reading
// never creates or repairs it.
files::UserReference StoredCustomer(const app::AppContext& context);

} // namespace quorvi::ui
