#pragma once
// "Anteprima": the order's photo book page by page before it is confirmed. The cover
// first, then the book's photos in their order over the model's pages (the rule is in
// core/orders/PhotoBookLayout.h), all from the preview packages already on disk. A
// photo dragged to another place is handed to `move`, which stores the new order; the
// preview then reads the book again and shows the page where the photo landed.
//
// Keys: Left / Page Up and Right / Page Down turn the page, Home and End go to the cover
// and the last page, Escape closes. Threading: GUI thread only.
#include "core/orders/BookPreviews.h"
#include "core/orders/PhotoBookLayout.h"

#include <QDialog>
#include <QHash>
#include <QImage>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace quorvi::orders {
class OrderSession;
}

namespace quorvi::ui {

class TBookPageView;

class TPhotoBookPreview : public QDialog {
  Q_OBJECT
public:
  using MoveAction = std::function<void(int from, int to)>;

  TPhotoBookPreview(orders::OrderSession& session, MoveAction move, QWidget* parent = nullptr);
  ~TPhotoBookPreview() override;

  // 0 is the cover, 1 .. PageCount() - 1 the book's pages.
  int PageIndex() const { return Page_; }
  int PageCount() const { return static_cast<int>(Pages_.size()) + 1; }
  void ShowPage(int index);

  TBookPageView* View() const { return View_; }
  QLabel* Heading() const { return lblPagina_; }

private:
  struct BookPhoto {
    std::string Key;
    QString Number;
  };

  void ReadBook();
  void Moved(int from, int to);
  QImage Thumbnail(const std::string& proofKey);

  orders::OrderSession& Session_;
  MoveAction Move_;
  orders::BookPreviews Previews_;
  QHash<QString, QImage> Thumbnails_;
  std::vector<BookPhoto> Photos_;
  std::vector<orders::BookPage> Pages_;
  std::string CoverKey_;
  QString CoverNumber_;
  int Page_ = 0;
  TBookPageView* View_;
  QLabel* lblPagina_;
  QPushButton *btnPrima_, *btnPrecedente_, *btnSuccessiva_, *btnUltima_, *btnChiudi_;
};

// Shows the preview modally over `parent`.
void ShowPhotoBookPreview(QWidget* parent, orders::OrderSession& session, TPhotoBookPreview::MoveAction move);

} // namespace quorvi::ui
