#pragma once
// "Storico degli ordini": every order of the active identity, the chosen order's summary,
// and for a confirmed order its report in Qt's print preview ("Stampa") or its PDF in the
// orders folder, made once and opened with the system's viewer ("PDF").
//
// Threading: GUI thread only. Errors of the database or the report are shown in a
// message box; none leaves a slot.
#include "core/orders/OrderHistory.h"
#include "ui/app/LocalizedForms.h"

#include <QUrl>

#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace quorvi::app {
struct AppContext;
}
namespace quorvi::db {
class Tdm_Main;
}

namespace quorvi::ui {

// Results: "Apri" and "Chiudi" (also the close box and Escape).
inline constexpr int kHistoryOpen = 1;
inline constexpr int kHistoryClosed = 2;

// Item data of a list row: the order's CODICE.
inline constexpr int kOrderCodeRole = Qt::UserRole + 1;

class TForm_OrderHistory : public TLocalizedForm {
  Q_OBJECT
public:
  struct KindLine {
    QLabel* Caption;
    QLabel* Count;
    QLabel* Amount;
  };
  // The goods, shipping and cash-on-delivery lines above the total.
  struct CostLine {
    QLabel* Caption;
    QLabel* Amount;
  };

  // Reads the list; errors of the database propagate.
  TForm_OrderHistory(db::Tdm_Main& dm, app::AppContext& context, QWidget* parent = nullptr);

  int64_t SelectedCode() const { return History_.SelectedCode(); }

  QListWidget* SG() const { return SG_; }
  QPushButton* ApriButton() const { return btnApriOrdine_; }
  QPushButton* ChiudiButton() const { return btnAnnulla_; }
  QPushButton* StampaButton() const { return btnStampaOrdine_; }
  QPushButton* PdfButton() const { return btnOrdinePDF_; }
  QPushButton* ReceiptButton() const { return btnInviaConferma_; }
  QLabel* NumberLabel() const { return lblNumero_; }
  QLabel* DateLabel() const { return lblData_; }
  QLabel* StatusLabel() const { return lblStato_; }
  QLabel* TotalLabel() const { return lblTotale_; }
  const std::array<KindLine, 6>& Lines() const { return Lines_; }
  const std::array<CostLine, 3>& Costs() const { return Costs_; }

  void reject() override;

private:
  void FillGrid();
  void ConnectKeys();
  void SGSelection(int row);
  void dsHistoryDataChange();
  void btnStampaOrdineClick();
  void btnOrdinePDFClick();
  void btnInviaConfermaClick();
  QWidget* BuildDetails();

  db::Tdm_Main& Dm_;
  app::AppContext& Context_;
  orders::TOrderHistory History_;
  QListWidget* SG_;
  QPushButton* btnApriOrdine_;
  QPushButton* btnAnnulla_;
  QPushButton* btnStampaOrdine_;
  QPushButton* btnOrdinePDF_;
  QPushButton* btnInviaConferma_;
  QLabel* lblNumero_;
  QLabel* lblData_;
  QLabel* lblStato_;
  QLabel* lblTotale_;
  std::array<QLabel*, 3> Heads_{};
  std::array<KindLine, 6> Lines_{};
  std::array<CostLine, 3> Costs_{};
};

// Shows the history modally. On "Apri" (1) the chosen order's code is stored in orderCode;
// "Chiudi" gives 2 and leaves it. A history that cannot be read is reported and gives 2.
int ShowOrderHistory(db::Tdm_Main& dm, app::AppContext& context, int64_t& orderCode, QWidget* parent);

} // namespace quorvi::ui
