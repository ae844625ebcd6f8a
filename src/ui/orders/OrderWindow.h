#pragma once
// "Gestione Ordini": the order window over the order editor. The checked favourites at
// the left, the notebook of the order's pages chosen with tabs in the middle (a tab
// shows only when its kind is offered; a page with a row that fails its checks is not
// left), the big preview of the page's current item at the right. Out-of-date price
// lists show a warning whose "Aggiorna adesso" closes the window with 6; a closed order
// is shown read-only and can only be paid.
//
// Threading: GUI thread only. Every action runs guarded: a database error becomes a
// message, never an exception in the event loop.
#include "ui/app/LocalizedForms.h"
#include "ui/orders/OrderPromptsQt.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace quorvi::app {
struct AppContext;
}
namespace quorvi::db {
class Tdm_Main;
}
namespace quorvi::orders {
class OrderEditor;
}

namespace quorvi::ui {

class TGeneralDataPage;
class TOrderColumn;
class TOrderPage;
class TPictureBox;
class TSummaryPage;
class TTitleStrip;

inline constexpr int kOrderWindowLeft = 2, kOrderWindowTop = 93;
inline constexpr int kOrderUpdateResult = 6;

class TForm_Ordini : public TLocalizedForm {
  Q_OBJECT
public:
  static constexpr int kPages = 8;
  static constexpr int kPreviewWidth = 240;

  TForm_Ordini(db::Tdm_Main& dm, app::AppContext& context, QWidget* parent = nullptr);
  ~TForm_Ordini() override;

  // Places the window at (2, 93) with the given size and opens the order with this
  // code, or a new one for -1, on its start page.
  void OpenOrder(int64_t code, int width, int height);
  int64_t OrderCode() const;
  int CurrentPage() const;
  // A tab was chosen; false when the page stays (the same tab, or the page being left
  // has a row that failed its checks).
  bool ShowPage(int page);

  orders::OrderEditor& Editor() const { return *Editor_; }
  TTitleStrip* TitleStrip() const { return Title_; }
  QPushButton* CloseButton() const { return btnChiudi_; }
  QPushButton* HelpButton() const { return btnAiuto_; }
  QPushButton* InfoButton() const { return btnInfo_; }
  QPushButton* Tab(int page) const { return Tabs_[static_cast<size_t>(page)]; }
  TOrderPage* Page(int page) const { return Pages_[static_cast<size_t>(page)]; }
  QLabel* HelpText() const { return Help_; }
  TOrderColumn* Column() const { return Column_; }
  TPictureBox* BigPreview() const { return Preview_; }
  QLabel* BigPreviewHint() const { return PreviewHint_; }
  QWidget* WarningPanel() const { return Warning_; }
  QPushButton* UpdateButton() const { return btnAggiorna_; }
  TSummaryPage* Summary() const { return Summary_; }
  TGeneralDataPage* GeneralData() const { return GeneralData_; }

public slots:
  void reject() override; // "Chiudi", Escape and the close box: Annulla (2)

protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  // OrderKeys.cpp: the window's keys, tab order and what screen readers are told.
  void ConnectKeys();
  // The order of Tab through the window, once its pages are there.
  void ChainFocus();
  // To the next (step 1) or previous (-1) offered tab, or the last or first; `round`
  // goes on from the last to the first and back.
  void StepPage(int step, bool toEnd, bool round = false);
  QWidget* BuildHeader();
  QWidget* BuildTabs();
  QWidget* BuildWarning();
  void BuildPages();
  void AddPage(TOrderPage* page);
  void MarkTabs();
  void ShowPreview();
  void OrderChanged(TOrderPage* page);
  void ConfirmOrder();
  void ShowInformation();
  // Runs a step of the window; an error is shown and the window goes on.
  void Guarded(const std::function<void()>& step);

  db::Tdm_Main& Dm_;
  app::AppContext& Context_;
  TOrderPromptsQt Prompts_;
  std::unique_ptr<orders::OrderEditor> Editor_;
  bool Activated_ = false;

  TTitleStrip* Title_{};
  QPushButton* btnAiuto_{};
  QPushButton* btnInfo_{};
  QPushButton* btnChiudi_{};
  std::array<QPushButton*, kPages> Tabs_{};
  std::array<TOrderPage*, kPages> Pages_{};
  QLabel* Help_{};
  QStackedWidget* Notebook_{};
  TOrderColumn* Column_{};
  TPictureBox* Preview_{};
  QLabel* PreviewHint_{};
  QWidget* Warning_{};
  QPushButton* btnAggiorna_{};
  TSummaryPage* Summary_{};
  TGeneralDataPage* GeneralData_{};
};

// Shows the order window modally on the order with this code (-1: a new order) and
// hands back the order's code. Returns 6 when the customer asked for the price-list
// update, 2 otherwise.
int ShowOrderWindow(db::Tdm_Main& dm, app::AppContext& context, int64_t& orderCode, int width, int height,
                    QWidget* parent = nullptr);

} // namespace quorvi::ui
