// The main window's favourites: adding the shown proof, the side panel that follows
// the current favourite, removing, emptying, the favourites viewer and the export.
#include "ui/main/MainWindow.h"

#include "core/app/AppContext.h"
#include "core/customer/FavouritesExport.h"
#include "core/customer/IdentitySession.h"
#include "core/db/FavouriteColumns.h"
#include "core/db/Tdm_Main.h"
#include "core/files/ProofKey.h"
#include "core/net/Startup.h"
#include "core/orders/OrderTexts.h"
#include "core/orders/PriceList.h"
#include "core/viewer/InfoProvino.h"
#include "ui/app/CoreText.h"
#include "ui/app/FileDialog.h"
#include "ui/app/MsgBox.h"
#include "ui/app/TransferRun.h"
#include "ui/main/FavouritesPanel.h"
#include "ui/main/MainTitleBar.h"
#include "ui/main/MainToolbar.h"
#include "ui/main/ProofPage.h"
#include "ui/net/UpdateWindow.h"
#include "ui/orders/OrderWindow.h"
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/ProvinoControl.h"
#include "ui/viewer/ZoomPreferiti.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace quorvi::ui {

namespace {

QString Field(const db::DataSet& data, std::string_view name) {
  return QString::fromStdString(data.Get(name).AsString());
}

// Any result other than mrYes counts as a refusal, so closing the question in another way removes
// nothing.
bool AskYesNo(const QString& text) {
  return MsgBox({.Caption = QStringLiteral("Quorvi"),
                 .Text = text,
                 .Icon = MsgIcon::Question,
                 .DefaultResult = mrYes,
                 .ShowOk = false,
                 .ShowNo = true,
                 .ShowSi = true}) == mrYes;
}

} // namespace

// Connects the panel to the handlers below. The grid's RecordChanged is the signal that brings the
// panel up to date, so handlers that move or change the current record need not redraw it piece by
// piece.
void TForm_Main::ConnectFavourites() {
  auto* panel = Favourites_;
  connect(panel->Grid(), &TFavouritesGrid::RecordChanged, this, [this] { dsPreferiteDataChange(); });
  connect(panel, &TFavouritesPanel::PreviewClicked, this, [this] { Image1Click(); });
  connect(panel->ViewButton(), &QPushButton::clicked, this, [this] { btnVistaPreferiteClick(); });
  connect(panel->RemoveButton(), &QPushButton::clicked, this, [this] { btnDelPreferitaClick(); });
  connect(panel->ClearButton(), &QPushButton::clicked, this, [this] { btnDelTuttoPreferiteClick(); });
  connect(panel->ExportButton(), &QPushButton::clicked, this, [this] { btnCheckUnCheckClick(); });
  connect(panel->OrderButton(), &QPushButton::clicked, this, [this] { btnOrdineClick(); });
  // As "Attiva" of the favourites window.
  connect(panel, &TFavouritesPanel::TickToggled, this, [this] {
    // The grid is read again only if the toggle reports success, and stays at the same record, so
    // several photos can be ticked one after another.
    if (Session_.ToggleCurrentFavourite())
      Favourites_->Grid()->RefreshKeepPosition();
  });
}

// Brings buttons, hint, status and preview into line with the current favourite. It reads all it
// needs from the data set and can therefore be called at any time, also while the query is closed.
void TForm_Main::dsPreferiteDataChange() {
  const db::DataSet& data = Dm_.SQLPreferite();
  auto* panel = Favourites_;
  // A closed query is treated as an empty list, and the short-circuit below keeps AnyChecked from
  // being asked in that case.
  const bool empty = !data.Active() || data.IsEmpty();
  for (auto* button : {panel->ViewButton(), panel->RemoveButton(), panel->ClearButton()})
    button->setEnabled(!empty);
  const bool anyChecked = !empty && Dm_.AnyChecked();
  panel->OrderButton()->setEnabled(anyChecked);
  // Viewing, removing and emptying need one favourite, but ordering needs a ticked one. The hint
  // has three forms: none when something is ticked, how to add photos when the list is empty, and
  // how to tick them when photos are there but none is ticked.
  const QString hint =
      anyChecked ? QString()
      : empty
          ? QCoreApplication::translate("MainWindow", "Aggiungi le foto che ti piacciono alle preferite per creare "
                                                      "l'ordine.")
          : QCoreApplication::translate("MainWindow", "Per creare l'ordine spunta le foto da ordinare: doppio clic su "
                                                      "una preferita, oppure Visualizza → Tutte.");
  panel->OrderButton()->setToolTip(hint);
  panel->OrderHint()->setText(hint);
  panel->OrderHint()->setVisible(!hint.isEmpty());
  // From here on fields of the current record are read, so an empty list has to leave before that.
  if (empty) {
    panel->PreviewTitle()->clear();
    panel->Status()->setText(QCoreApplication::translate("MainWindow", "Preferite vuoto"));
    panel->ClearPreview();
    return;
  }
  panel->PreviewTitle()->setText(QCoreApplication::translate("MainWindow", "Servizio: %1    Foto: %2")
                                     .arg(Field(data, db::col::kServizio), Field(data, db::col::kFoto)));
  panel->Status()->setText(
      QCoreApplication::translate("MainWindow", "Foto: %1 di %2").arg(data.RecNo()).arg(data.RecordCount()));
  panel->ShowFavourite(Context_.ProofsFolder, data.Get(db::col::kChiave).AsString());
}

void TForm_Main::Image1Click() {
  const db::DataSet& data = Dm_.SQLPreferite();
  if (!data.Active() || data.IsEmpty())
    return;
  // The zoom gets the picture the preview has already loaded, along with its note, so it can also
  // tell why there is no picture.
  ShowPhotoZoom(this, Field(data, db::col::kServizio), Field(data, db::col::kFoto), Favourites_->Picture(),
                Favourites_->PictureNote());
}

void TForm_Main::btnAddToPreferiteClick() {
  const files::ServiceRecord* service = Session_.CurrentService();
  const viewer::TInfoProvino* proof = ProofPage_->ViewProvino()->Manager().Current();
  if (!service || !proof)
    return;
  db::DataSet& data = Dm_.SQLPreferite();
  // Service number and proof number together identify a favourite, so the same proof number from
  // two services gives two separate entries.
  const std::string key = files::ProofKey(service->Number, proof->Numero()).Text();
  if (data.Locate(db::col::kChiave, db::Value(key))) {
    MsgBox({.Caption = QStringLiteral("Quorvi"),
            .Text = QCoreApplication::translate("MainWindow",
                                                "A T T E N Z I O N E! \n\nLa foto è già presente tra le preferite!"),
            .Icon = MsgIcon::Attention,
            .DefaultResult = mrOk,
            .Height = 150,
            .Width = 300});
    return;
  }
  Dm_.AddFavourite(*service, proof->Numero());
  // The open query does not contain the new row until it is refreshed. Locate then makes the added
  // photo the current one, and this order matters: before the refresh the key would not be found.
  data.Refresh();
  data.Locate(db::col::kChiave, db::Value(key));
}

void TForm_Main::btnVistaPreferiteClick() {
  TitleBar_->setEnabled(false);
  Toolbar_->setEnabled(false);
  // The favourites window works on the same query, so the panel's grid lets go of it first;
  // otherwise it would follow each move made there.
  Favourites_->Detach();
  const QSize area = Notebook_->size();
  // The last argument tells the window whether an order is already open, which an id above 0
  // stands for.
  const int result = ShowFavourites(this, Dm_, Context_.ProofsFolder, area.width(), area.height(), CurrentOrderId_ > 0);
  Favourites_->Reattach();
  TitleBar_->setEnabled(true);
  Toolbar_->setEnabled(true);
  // The order is opened only after the grid is attached and the bars are enabled again, because
  // RunOrderWindow disables and enables them itself and refreshes the grid.
  if (result == mrYes)
    btnOrdineClick();
}

void TForm_Main::btnOrdineClick() {
  const orders::PriceListsDamage damage = orders::FindPriceListDamage(Context_);
  // Price lists that are missing or unusable end the attempt and lead to the information window.
  // If only some items had to be left out, the customer is told which kinds and the order goes on.
  if (damage.Unusable || !Context_.PriceListsPresent()) {
    MsgBox({.Caption = QStringLiteral("Quorvi"),
            .Text = QCoreApplication::translate(
                "MainWindow", "Listini Mancanti o corrotti!\n\nÈ necessario scaricare di nuovo i listini!"),
            .Icon = MsgIcon::Attention,
            .DefaultResult = mrOk,
            .Width = 350});
    ShowInformation(true);
    return;
  }
  if (damage.ItemsLeftOut())
    MsgBox({.Caption = QStringLiteral("Quorvi"),
            .Text = CoreText(orders::texts::kPriceItemsLeftOut, {QString::fromStdString(orders::LeftOutKinds(damage))}),
            .Icon = MsgIcon::Attention,
            .DefaultResult = mrOk,
            .Width = 350});
  RunOrderWindow(CurrentOrderId_);
}

// Runs the order window in place of the page and the favourites panel, with title bar and toolbar
// disabled until it closes.
void TForm_Main::RunOrderWindow(int64_t order) {
  TitleBar_->setEnabled(false);
  Toolbar_->setEnabled(false);
  const int result =
      ShowOrderWindow(Dm_, Context_, order, Notebook_->width() + Favourites_->width(), Notebook_->height(), this);
  // Ticks and the order itself may be different after the window closes, so both the grid and the
  // order state are read again whatever the result was.
  Favourites_->Grid()->RefreshKeepPosition();
  TitleBar_->setEnabled(true);
  Toolbar_->setEnabled(true);
  UpdateOrderState();
  // The order window asks for an update check through its result, and the check starts only once
  // the main window is usable again.
  if (result == kOrderUpdateResult)
    RunUpdateCheck();
}

void TForm_Main::RunUpdateCheck() {
  // Declared outside the block so that the answer outlives the transfer run, which must be over
  // before one of the message windows below opens.
  bool offered = false;
  {
    // The order window's place is painted again before the check blocks.
    TTransferRun run(this);
    run.KeepResponsive();
    offered = net::CheckForUpdates(Context_);
  }
  if (!offered) {
    MsgBox({.Caption = QCoreApplication::translate("MainWindow", "Aggiornamenti Quorvi"),
            .Text = QCoreApplication::translate("MainWindow", "Nessun aggiornamento disponibile"),
            .DefaultResult = mrOk,
            .Width = 300});
    return;
  }
  // The program ends for the update only if the customer accepts; any other answer returns to the
  // main window.
  if (ShowUpdate(this, Context_) == mrYes)
    EndForUpdate();
}

void TForm_Main::btnDelPreferitaClick() {
  if (!AskYesNo(QCoreApplication::translate("MainWindow", "Rimuovere la foto selezionata da preferite?")))
    return;
  // The record removed is the grid's current one, the same that the preview and its title show.
  Session_.DeleteCurrentFavourite();
}

void TForm_Main::btnDelTuttoPreferiteClick() {
  if (!AskYesNo(QCoreApplication::translate("MainWindow", "Rimuovere tutte le foto da preferite?")))
    return;
  // The rows are removed first and the query read again afterwards, or the grid would go on
  // listing them. The preview is emptied directly, so no picture of a removed photo stays behind.
  Dm_.ClearFavourites();
  Dm_.SQLPreferite().Refresh();
  Favourites_->ClearPreview();
}

void TForm_Main::btnCheckUnCheckClick() {
  const db::DataSet& data = Dm_.SQLPreferite();
  // An empty list writes no file: say so before a file name is asked for.
  if (!data.Active() || data.IsEmpty()) {
    MsgBox({.Caption = QStringLiteral("Quorvi"),
            .Text = QCoreApplication::translate("MainWindow", "Non ci sono foto preferite da esportare."),
            .DefaultResult = mrOk,
            .Width = 300});
    return;
  }
  QFileDialog dialog(this, QCoreApplication::translate("MainWindow", "Esporta"));
  FitFileDialog(dialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  // A name typed without an extension gets this one: "scelte" is saved as "scelte.csv".
  dialog.setDefaultSuffix(QStringLiteral("csv"));
  dialog.setNameFilter(QCoreApplication::translate("MainWindow", "CSV (delimitato dal separatore di elenco) (*.csv)"));
  dialog.selectFile(QString::fromStdString(customer::DefaultExportName(Context_.ActiveIdentityCode)));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  std::vector<customer::FavouriteLine> lines;
  // The column positions are the same for all rows, so they are looked up once before the loop.
  const int checked = data.FieldIndex(db::col::kChecked), servizio = data.FieldIndex(db::col::kServizio),
            foto = data.FieldIndex(db::col::kFoto);
  // Rows are read by number, which leaves the current favourite and its preview where they are.
  // Active() is tested again because the dialog has been open since the first test.
  for (int row = 0; data.Active() && row < data.RecordCount(); ++row)
    lines.push_back({static_cast<int>(data.At(row, checked).AsInteger()), data.At(row, servizio).AsString(),
                     data.At(row, foto).AsString()});
  const QString file = dialog.selectedFiles().constFirst();
  // Success is reported with the number of lines written, ticked or not, since the tick is
  // exported as a column of its own and does not filter the list.
  if (!customer::ExportFavourites(lines, file.toStdString()))
    MsgBox({.Caption = QStringLiteral("Quorvi"),
            .Text = QCoreApplication::translate("MainWindow", "Impossibile scrivere il file %1").arg(file),
            .Icon = MsgIcon::Error,
            .DefaultResult = mrOk,
            .Width = 300});
  else
    MsgBox(
        {.Caption = QStringLiteral("Quorvi"),
         .Text = QCoreApplication::translate("MainWindow", "Elenco delle preferite esportato (%1 foto) nel file:\n\n%2")
                     .arg(lines.size())
                     .arg(QDir::toNativeSeparators(file)),
         .DefaultResult = mrOk,
         .Width = 350});
}

} // namespace quorvi::ui
