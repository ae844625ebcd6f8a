#pragma once
// "Seleziona un'identità": lists the activated identities, activates further ones by
// code, switches the active one and erases one with all its local data.
//
// Threading: GUI thread only; activation blocks, letting pending events run.
#include "ui/app/LocalizedForms.h"

#include <QString>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::ui {

// The window's result when the last identity was erased: the customer has been told
// and the program must end.
inline constexpr int kIdentitaNoneLeft = -1;

struct TIdentityRow {
  int Number = 0; // position in the context's list, from 1
  QString Title;
  QString Code;
};

// The rows of the list: every identity of the context with the title of its record,
// sorted by title without regard to case (equal titles keep the list's order).
std::vector<TIdentityRow> IdentityRows(const app::AppContext& context);

class TForm_SelectIdentita : public TLocalizedForm {
  Q_OBJECT
public:
  static constexpr int kNumberWidth = 34;
  static constexpr int kCodeWidth = 120;

  // `closeActive` runs before the active identity is erased: the main window closes its
  // database and empties its grid.
  TForm_SelectIdentita(app::AppContext& context, std::function<void()> closeActive, QWidget* parent = nullptr);

  // The code in the selected row, empty when none is.
  std::string SelectedCode() const;
  bool Changed() const { return Changed_; }

  QTableWidget* StringGrid() const { return StringGrid_; }
  QLineEdit* CodeEdit() const { return IdentityCodeEdit_; }
  QLabel* RequestLink() const { return RequestLink_; }
  QProgressBar* ProgressBar() const { return ActivationProgress_; }
  QPushButton* SelezionaButton() const { return btnSelectIdentita_; }
  QPushButton* AnnullaButton() const { return btnAnnulla_; }
  QPushButton* AttivaButton() const { return btnAttivaIdentita_; }
  QPushButton* EliminaButton() const { return btnElimina_; }

public slots:
  // The close box and Escape leave as "Annulla" does.
  void reject() override;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  // Refills the list; the row of `select` is selected when it is listed, otherwise the
  // selection keeps its row.
  void FillIdentityGrid(const std::string& select = {});
  void btnSelectIdentitaClick();
  void btnAnnullaClick();
  void btnAttivaIdentitaClick();
  void btnEliminaClick();
  void PhxLabel1Click();

  app::AppContext& Context_;
  std::function<void()> CloseActive_;
  bool Changed_ = false;
  QTableWidget* StringGrid_;
  QLineEdit* IdentityCodeEdit_;
  QLabel* RequestLink_;
  QProgressBar* ActivationProgress_;
  QPushButton* btnSelectIdentita_;
  QPushButton* btnAnnulla_;
  QPushButton* btnAttivaIdentita_;
  QPushButton* btnElimina_;
};

// Shows the identity window. Returns 1 when another identity was chosen (its code is
// then in `activeCode`), 2 when the active one stays, and kIdentitaNoneLeft when the last
// identity was erased: the main window then ends the program. `closeActive` is as for
// the window.
int SelectIdentita(QWidget* parent, app::AppContext& context, std::string& activeCode,
                   const std::function<void()>& closeActive);

} // namespace quorvi::ui
