#pragma once
// The favourites side panel of the main window: a status line, the preview of the
// current favourite, the favourites buttons and the favourites grid. The main window
// decides what they show and what the buttons do.
//
// Threading: GUI thread only.
#include <QImage>
#include <QWidget>

#include <filesystem>
#include <string>

class QGridLayout;
class QLabel;
class QPushButton;

namespace quorvi::db {
class DataSet;
}

namespace quorvi::ui {

class TFavouritesGrid;

class TFavouritesPanel : public QWidget {
  Q_OBJECT
public:
  TFavouritesPanel(db::DataSet& favourites, QWidget* parent = nullptr);

  QLabel* Status() const { return StatusPreferite_; }
  QLabel* PreviewTitle() const { return PreviewTitle_; }
  QLabel* Preview() const { return PreviewPicture_; }
  QPushButton* ViewButton() const { return btnVistaPreferite_; }
  QPushButton* RemoveButton() const { return btnDelPreferita_; }
  QPushButton* ClearButton() const { return btnDelTuttoPreferite_; }
  QPushButton* OrderButton() const { return btnOrdine_; }
  QPushButton* ExportButton() const { return btnCheckUnCheck_; }
  // Under the order button: why it cannot be used, empty while it can.
  QLabel* OrderHint() const { return OrderHint_; }
  TFavouritesGrid* Grid() const { return FavouritesGrid_; }

  // The grid follows the favourites query again, or lets go of it while the database
  // is closed or another window shows the query.
  void Reattach();
  void Detach();

  const QImage& Picture() const { return Picture_; }
  // Why there is no picture: the stored image could not be read; empty otherwise.
  const QString& PictureNote() const { return Note_; }
  void SetPicture(const QImage& picture);
  // The stored full image of a favourite, read with the bounded JPEG reader; never fetched
  // or not readable: no picture (the latter with a note).
  void ShowFavourite(const std::filesystem::path& proofsFolder, const std::string& proofKey);
  void ClearPreview();
  // "Crea Nuovo Ordine" or "Modifica Ordine" with their images.
  void ShowOrderState(bool orderOpen);

  // The panel is this wide, or wider where a larger font needs it for its buttons.
  void SetNarrowestWidth(int width);
  QSize sizeHint() const override;

signals:
  void PreviewClicked();
  // A double click on a favourite or Space in the grid: tick it for the order, or untick.
  void TickToggled();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ShowPicture();

  db::DataSet& Favourites_;
  QLabel* StatusPreferite_;
  QLabel* PreviewTitle_;
  QLabel* PreviewPicture_;
  QPushButton* btnVistaPreferite_;
  QPushButton* btnDelPreferita_;
  QPushButton* btnDelTuttoPreferite_;
  QPushButton* btnOrdine_;
  QPushButton* btnCheckUnCheck_;
  QLabel* OrderHint_;
  QGridLayout* Buttons_ = nullptr;
  int NarrowestWidth_ = 0;
  TFavouritesGrid* FavouritesGrid_;
  QImage Picture_;
  QString Note_;
};

} // namespace quorvi::ui
