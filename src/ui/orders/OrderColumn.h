#pragma once
// The order window's left column: the checked favourites, the source of every photo
// item. The preview of the current favourite headed with its service and photo, the
// grid with the order flags (hints say what each means), the counter, and "Aggiungi
// foto", which like a click on the preview shows the photo large.
//
// Threading: GUI thread only, like the session's data sets.
#include <QImage>
#include <QWidget>

#include <filesystem>

class QLabel;
class QPushButton;

namespace quorvi::orders {
class OrderSession;
}

namespace quorvi::ui {

class TFavouritesGrid;
class TPictureBox;

class TOrderColumn : public QWidget {
  Q_OBJECT
public:
  static constexpr int kWidth = 196;

  TOrderColumn(orders::OrderSession& session, std::filesystem::path proofsFolder, QWidget* parent = nullptr);
  ~TOrderColumn() override;

  // Reads the favourites again (their flags changed), staying on the same photo.
  void Refresh();

  QLabel* Heading() const { return Heading_; }
  TPictureBox* Preview() const { return Preview_; }
  TFavouritesGrid* Grid() const { return Grid_; }
  QLabel* Counter() const { return Counter_; }
  QPushButton* ZoomButton() const { return btnZoom_; }

signals:
  // Another favourite became current.
  void FavouriteChanged();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ShowCurrent();
  void Zoom();

  orders::OrderSession& Session_;
  std::filesystem::path ProofsFolder_;
  QLabel* Heading_;
  TPictureBox* Preview_;
  TFavouritesGrid* Grid_;
  QLabel* Counter_;
  QPushButton* btnZoom_;
};

} // namespace quorvi::ui
