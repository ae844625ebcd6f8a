#pragma once
// A proof large, in two modes. The favourites viewer lies over the main window's work
// area: the favourites grid beside the picture of the current favourite, where the
// customer marks favourites ("Attiva", "Tutte", a double click on the grid) and may ask
// for the order window. The photo zoom shows one given picture with its service and
// photo numbers. Frameless, with its own header.
//
// Threading: GUI thread only, like the database module.
#include "ui/app/LocalizedForms.h"

#include <QImage>
#include <QString>

#include <filesystem>

class QLabel;
class QPushButton;
class QToolButton;

namespace quorvi::db {
class Tdm_Main;
}

namespace quorvi::ui {

class TFavouritesGrid;
class TPictureBox;
class TTitleStrip;

class TForm_ZoomPreferiti : public TLocalizedForm {
  Q_OBJECT
public:
  static constexpr int kHeaderHeight = 36;

  // Without a database module the window can only be a photo zoom.
  explicit TForm_ZoomPreferiti(QWidget* parent = nullptr, db::Tdm_Main* dm = nullptr,
                               std::filesystem::path proofsFolder = {});

  // The favourites viewer at (2, 93) with the given size, on the first favourite.
  void SetupFavourites(int width, int height, bool hasOpenOrder);
  // One picture, the window centred on the screen; the note shows in place of a null
  // picture (why it could not be read).
  void SetupPhotoZoom(const QString& service, const QString& photo, const QImage& picture, const QString& note = {});

  bool FavouritesMode() const { return FavouritesMode_; }
  // The icon "Tutte" shows: 33 every favourite marked, 32 some unmarked.
  int CheckAllImage() const { return CheckAllImage_; }

  TTitleStrip* Header() const { return Header_; }
  QLabel* Label() const { return CaptionLabel_; }
  TPictureBox* Image() const { return PhotoView_; }
  QWidget* SidePanel() const { return SidePanel_; }
  TFavouritesGrid* Grid() const { return FavouritesGrid_; }
  QPushButton* CheckButton() const { return btnCheckUnCheck_; }
  QPushButton* CheckAllButton() const { return btnCheckUnCheckAll_; }
  QToolButton* OrderButton() const { return btnOpenOrdine_; }
  QToolButton* CloseButton() const { return CloseButton_; }

public slots:
  void reject() override; // Escape and "Chiudi": Annulla (2)

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  QWidget* BuildSidePanel();
  void SetLabel(const QString& text);
  void CentreLabel();
  void SetCheckAllImage(int image);
  void dsPreferiteVDataChange();
  void ShowFavouriteImage(const std::string& key);
  void btnCheckUnCheckClick();
  void btnCheckUnCheckAllClick();
  // Marks change the database: a failure is told, the window stays usable.
  template <typename Change> void ChangeMarks(Change change);

  db::Tdm_Main* Dm_;
  std::filesystem::path ProofsFolder_;
  bool FavouritesMode_ = false;
  QString LabelPattern_;
  int CheckAllImage_;
  std::string ShownKey_; // the favourite whose picture is shown

  TTitleStrip* Header_;
  QLabel* CaptionLabel_;
  QToolButton* btnOpenOrdine_;
  QToolButton* CloseButton_;
  TPictureBox* PhotoView_;
  QWidget* SidePanel_;
  TFavouritesGrid* FavouritesGrid_;
  QPushButton* btnCheckUnCheck_;
  QPushButton* btnCheckUnCheckAll_;
};

// The favourites viewer over the main window's work area. Returns 6 when the customer
// asked for the order window, else 2.
int ShowFavourites(QWidget* parent, db::Tdm_Main& dm, const std::filesystem::path& proofsFolder, int width, int height,
                   bool hasOpenOrder);
// One picture large with its service and photo numbers, or the note when there is none.
int ShowPhotoZoom(QWidget* parent, const QString& service, const QString& photo, const QImage& picture,
                  const QString& note = {});

} // namespace quorvi::ui
