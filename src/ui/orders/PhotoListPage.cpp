/*
 * Lists the photos of the order's ListaFoto data set and lets the user add the current favourite
 * or remove a photo. Button actions go through Act and changes in the data set through a listener;
 * both end in Refresh, which reads everything shown again. PreviewChanged is emitted only when the
 * current photo's key differs from the last one announced, and Preview then loads the picture for
 * that key and keeps it.
 */
#include "ui/orders/PhotoListPage.h"

#include "core/db/Columns.h"
#include "core/files/ProofKey.h"
#include "core/orders/OrderEditor.h"
#include "core/orders/OrderTexts.h"
#include "ui/app/CoreText.h"
#include "ui/app/RowSetGrid.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

// Leaves 4 pixels beyond the 48 pixel icon height set on the grid.
constexpr int kIconRowHeight = 52;

} // namespace

TPhotoListPage::TPhotoListPage(orders::OrderEditor& editor, QWidget* parent)
    : TOrderPage(editor, orders::kPagePhotoLists, parent), Icons_(editor.Session().Context()) {
  setObjectName("TabListe");
  setAccessibleName(QCoreApplication::translate("PhotoListPage", "Liste"));

  QGroupBox* panel = MakePanel(QCoreApplication::translate("PhotoListPage", "Scegli le foto"), this);
  btnAggiungiFoto_ = MakeButton(QCoreApplication::translate("PhotoListPage", "Aggiungi foto"), panel);
  btnRimuoviFoto_ = MakeButton(QCoreApplication::translate("PhotoListPage", "Rimuovi foto"), panel);
  Photos_ = new TRowSetGrid({{db::col::kFoto, QCoreApplication::translate("PhotoListPage", "Foto"), 150}}, panel);
  Photos_->setAccessibleName(QCoreApplication::translate("PhotoListPage", "Foto della lista"));
  Photos_->setIconSize(QSize(64, 48));
  Photos_->verticalHeader()->setDefaultSectionSize(kIconRowHeight);
  // The key is read from the row being drawn, not from the current row, so each line gets its own
  // icon.
  Photos_->Model().SetDecoration([this](int row) -> QVariant {
    db::DataSet& rows = Editor().Session().ListaFoto();
    return Icons_.Icon(rows.At(row, rows.FieldIndex(db::col::kChiave)).AsString());
  });
  lblFooter_ = new QLabel(panel);
  lblStato_ = new QLabel(panel);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnAggiungiFoto_);
  buttons->addWidget(btnRimuoviFoto_);
  buttons->addStretch();
  auto* inside = new QVBoxLayout(panel);
  inside->addLayout(buttons);
  inside->addWidget(Photos_, 1);
  inside->addWidget(lblFooter_);
  inside->addWidget(lblStato_);

  auto* page = new QVBoxLayout(this);
  page->addWidget(panel, 1);

  // The lambdas capture `items` by reference. That stays valid after the constructor ends because
  // it names the object returned by the editor, not a local copy.
  orders::PhotoListEditor& items = Editor().Lists();
  connect(btnAggiungiFoto_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.AddCurrentFavourite(); }); });
  connect(btnRimuoviFoto_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.Remove(); }); });

  db::DataSet& rows = Editor().Session().ListaFoto();
  Photos_->SetRowSet(&rows);
  Listener_ = rows.AddListener([this](const db::Change&) { Refresh(); });
  Refresh();
}

// The listener holds a bare `this`, so it must be gone before the page is. The session is reached
// through the editor, which therefore has to exist here still.
TPhotoListPage::~TPhotoListPage() {
  Editor().Session().ListaFoto().RemoveListener(Listener_);
}

// Refreshes even when the action changed no row and so no listener ran.
void TPhotoListPage::Act(const std::function<void()>& action) {
  RunAction(action);
  Refresh();
}

void TPhotoListPage::Refresh() {
  orders::PhotoListEditor& items = Editor().Lists();
  db::DataSet& rows = Editor().Session().ListaFoto();
  // Active is tested first, so IsEmpty is asked only of an open data set.
  btnRimuoviFoto_->setEnabled(rows.Active() && !rows.IsEmpty());
  lblFooter_->setText(QString::fromStdString(items.Footer()));
  const orders::Readiness status = items.Status();
  lblStato_->setText(CoreText(status.Ready ? std::string(orders::texts::kReady) : status.Text));
  const std::string key = CurrentKey();
  // The stored key starts as "-", which differs from the empty key of a list without photos, so
  // the first Refresh counts as a change too. The new key is stored before the signal, so a slot
  // that leads back to Refresh does not emit it again.
  if (key != PreviewKeyShown_) {
    PreviewKeyShown_ = key;
    emit PreviewChanged();
  }
}

std::string TPhotoListPage::CurrentKey() const {
  db::DataSet& rows = Editor().Session().ListaFoto();
  return rows.Active() && !rows.IsEmpty() ? rows.Get(db::col::kChiave).AsString() : std::string();
}

// Loads the picture only when the key has changed since the last call. PreviewKey_ is separate
// from PreviewKeyShown_: one tells what was loaded, the other what was announced. The cache is
// mutable because Preview is const.
QImage TPhotoListPage::Preview() const {
  const std::string key = CurrentKey();
  if (key != PreviewKey_) {
    PreviewKey_ = key;
    PreviewImage_ = ProofPictureOf(Editor().Session().Context(), key);
  }
  return PreviewImage_;
}

// The service comes out of the proof key, the photo number out of the row. Both go into one arg
// call, so a percent sign in the first text can't be taken for a placeholder.
QString TPhotoListPage::PreviewHint() const {
  const std::string key = CurrentKey();
  if (key.empty())
    return {};
  db::DataSet& rows = Editor().Session().ListaFoto();
  return QCoreApplication::translate("PhotoListPage", "Servizio: %1    Foto: %2")
      .arg(QString::fromStdString(files::ProofKey::Parse(key).Service()),
           QString::fromStdString(rows.Get(db::col::kFoto).AsString()));
}

} // namespace quorvi::ui
