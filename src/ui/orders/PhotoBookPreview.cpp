/*
 * Shows the order's photo book in a modal dialog, one page at a time, with the cover as page 0.
 * ReadBook copies photo keys and numbers out of the session's data sets and spreads them over
 * pages; ShowPage draws from that copy, so a change in the data sets shows only after another
 * ReadBook. A photo dropped in the view reaches Moved, which runs the caller's action, reads the
 * book again and shows the page that holds the new position. Decoded thumbnails stay cached as
 * long as the dialog lives.
 */
#include "ui/orders/PhotoBookPreview.h"

#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/orders/OrderSession.h"
#include "core/orders/OrderTexts.h"
#include "ui/app/CoreText.h"
#include "ui/orders/BookPageView.h"
#include "ui/orders/PageParts.h"
#include "ui/viewer/ProofPicture.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace quorvi::ui {

namespace {

// Previews are small; one decode serves the cover and a page's cell alike.
constexpr int kThumbnailBox = 512;

} // namespace

// The session is kept by reference and must outlive the dialog. Moved calls `move` without testing
// it, so it must not be an empty function.
TPhotoBookPreview::TPhotoBookPreview(orders::OrderSession& session, MoveAction move, QWidget* parent)
    : QDialog(parent), Session_(session), Move_(std::move(move)), Previews_(session.Context()) {
  setObjectName("TForm_AnteprimaFotoLibro");
  setWindowTitle(QCoreApplication::translate("PhotoBookPreview", "Anteprima del foto libro"));
  setAccessibleName(windowTitle());
  resize(820, 680);

  lblPagina_ = new QLabel(this);
  QFont bold = lblPagina_->font();
  bold.setBold(true);
  lblPagina_->setFont(bold);
  lblPagina_->setAlignment(Qt::AlignCenter);
  View_ = new TBookPageView(this);
  View_->setAccessibleName(QCoreApplication::translate("PhotoBookPreview", "Pagina del foto libro"));
  auto* hint = new QLabel(
      QCoreApplication::translate("PhotoBookPreview",
                                  "Trascina una foto sul posto di un'altra per cambiarne l'ordine (con la tastiera: "
                                  "frecce su e giù per sceglierla, Ctrl+frecce per spostarla)."),
      this);
  hint->setWordWrap(true);

  btnPrima_ = MakeButton(QCoreApplication::translate("PhotoBookPreview", "Copertina"), this,
                         QCoreApplication::translate("PhotoBookPreview", "Torna alla copertina (Home)"));
  btnPrecedente_ =
      MakeButton(QCoreApplication::translate("PhotoBookPreview", "Precedente"), this,
                 QCoreApplication::translate("PhotoBookPreview", "Pagina precedente (freccia sinistra, Pag su)"));
  btnSuccessiva_ =
      MakeButton(QCoreApplication::translate("PhotoBookPreview", "Successiva"), this,
                 QCoreApplication::translate("PhotoBookPreview", "Pagina successiva (freccia destra, Pag giù)"));
  btnUltima_ = MakeButton(QCoreApplication::translate("PhotoBookPreview", "Ultima"), this,
                          QCoreApplication::translate("PhotoBookPreview", "Ultima pagina (Fine)"));
  btnChiudi_ = MakeButton(QCoreApplication::translate("PhotoBookPreview", "Chiudi"), this);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {btnPrima_, btnPrecedente_, btnSuccessiva_, btnUltima_})
    buttons->addWidget(button);
  buttons->addStretch();
  buttons->addWidget(btnChiudi_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(lblPagina_);
  layout->addWidget(View_, 1);
  layout->addWidget(hint);
  layout->addLayout(buttons);

  // The handlers do no range check of their own: on the cover Page_ - 1 is -1, which ShowPage
  // clamps back to 0. The shortcuts below rely on this too, as they stay active when the matching
  // button is disabled.
  connect(btnPrima_, &QPushButton::clicked, this, [this] { ShowPage(0); });
  connect(btnPrecedente_, &QPushButton::clicked, this, [this] { ShowPage(Page_ - 1); });
  connect(btnSuccessiva_, &QPushButton::clicked, this, [this] { ShowPage(Page_ + 1); });
  connect(btnUltima_, &QPushButton::clicked, this, [this] { ShowPage(PageCount() - 1); });
  connect(btnChiudi_, &QPushButton::clicked, this, &QDialog::accept);
  // Window-wide, so the keys turn the page wherever the focus is.
  const auto key = [this](QKeySequence sequence, auto turn) {
    connect(new QShortcut(sequence, this), &QShortcut::activated, this, turn);
  };
  for (int previous : {Qt::Key_Left, Qt::Key_PageUp})
    key(QKeySequence(previous), [this] { ShowPage(Page_ - 1); });
  for (int next : {Qt::Key_Right, Qt::Key_PageDown})
    key(QKeySequence(next), [this] { ShowPage(Page_ + 1); });
  key(QKeySequence(Qt::Key_Home), [this] { ShowPage(0); });
  key(QKeySequence(Qt::Key_End), [this] { ShowPage(PageCount() - 1); });
  connect(View_, &TBookPageView::PhotoDropped, this, &TPhotoBookPreview::Moved);

  // The book is read before the first ShowPage, which takes its page count and cover from what
  // ReadBook stored. The buttons must exist by then as well, since ShowPage enables and disables
  // them.
  ReadBook();
  ShowPage(0);
  View_->setFocus();
}

TPhotoBookPreview::~TPhotoBookPreview() = default;

// Rebuilds photos, cover and pages from nothing, so it can run again after a move. An index into
// Photos_ is the row number in the photo data set, and the view's positions are counted the same
// way.
void TPhotoBookPreview::ReadBook() {
  db::DataSet& book = Session_.FotoLibri();
  db::DataSet& photos = Session_.FotoL();
  Photos_.clear();
  CoverKey_.clear();
  CoverNumber_.clear();
  const bool hasBook = book.Active() && !book.IsEmpty();
  // The cover counts as chosen only when its number is not null. Otherwise CoverKey_ stays empty,
  // and ShowPage takes an empty key as "no cover".
  if (hasBook && !book.Get(db::col::kFotoCopertina).IsNull()) {
    CoverKey_ = book.Get(db::col::kChiave).AsString();
    CoverNumber_ = QString::fromStdString(book.Get(db::col::kFotoCopertina).AsString());
  }
  if (hasBook && photos.Active()) {
    // The column positions are looked up once, not again for each row.
    const int key = photos.FieldIndex(db::col::kChiave), number = photos.FieldIndex(db::col::kFoto);
    for (int row = 0; row < photos.RecordCount(); ++row)
      Photos_.push_back({photos.At(row, key).AsString(), QString::fromStdString(photos.At(row, number).AsString())});
  }
  // Without a book there is no page count to read, so one page is asked for and Photos_ is empty.
  const int pages = hasBook ? static_cast<int>(book.Get(db::col::kNumeroPagine).AsInteger()) : 1;
  Pages_ = orders::SpreadOverPages(static_cast<int>(Photos_.size()), pages);
}

// The cache goes by proof key and not by position, so it stays valid when photos change places. A
// picture that can't be read is stored too, as a null image, so turning back to its page does not
// try the disk again.
QImage TPhotoBookPreview::Thumbnail(const std::string& proofKey) {
  const QString key = QString::fromStdString(proofKey);
  const auto known = Thumbnails_.constFind(key);
  if (known != Thumbnails_.constEnd())
    return *known;
  std::optional<viewer::TRgbImage> decoded = Previews_.Read(proofKey, kThumbnailBox);
  const QImage picture = decoded ? ToQImage(std::move(*decoded)) : QImage();
  Thumbnails_.insert(key, picture);
  return picture;
}

// Takes any index and clamps it. With 10 book pages PageCount() is 11, so 11 becomes 10 and -1
// becomes 0. PageCount() is at least 1 even when Pages_ is empty, which keeps the clamp's bounds
// in order.
void TPhotoBookPreview::ShowPage(int index) {
  Page_ = std::clamp(index, 0, PageCount() - 1);
  const bool cover = Page_ == 0;
  if (cover) {
    lblPagina_->setText(QCoreApplication::translate("PhotoBookPreview", "Copertina"));
    View_->ShowCover(CoverKey_.empty() ? QImage() : Thumbnail(CoverKey_), CoverNumber_,
                     CoreText(orders::texts::kNoCover));
    View_->setAccessibleDescription(
        CoverKey_.empty() ? CoreText(orders::texts::kNoCover)
                          : QCoreApplication::translate("PhotoBookPreview", "Copertina: foto %1").arg(CoverNumber_));
  } else {
    lblPagina_->setText(
        QCoreApplication::translate("PhotoBookPreview", "Pagina %1 di %2").arg(Page_).arg(PageCount() - 1));
    // Page_ counts from 1 here because 0 is the cover, while Pages_ counts from 0: page 3 is
    // Pages_[2]. If that entry has First 8 and Count 4, photos 8 to 11 are shown.
    const orders::BookPage& page = Pages_[static_cast<size_t>(Page_ - 1)];
    std::vector<TBookPageView::Photo> shown;
    QStringList numbers;
    for (int i = page.First; i < page.First + page.Count; ++i) {
      const BookPhoto& photo = Photos_[static_cast<size_t>(i)];
      shown.push_back({Thumbnail(photo.Key), photo.Number});
      numbers << photo.Number;
    }
    // The grid is worked out from the first page's count, not this page's, so a page with fewer
    // photos keeps the same cells as the others. page.First goes along because Moved expects
    // positions counted through the whole book, not within the page.
    View_->ShowPhotos(std::move(shown), orders::GridFor(Pages_.front().Count), page.First);
    View_->setAccessibleDescription(
        numbers.isEmpty()
            ? QCoreApplication::translate("PhotoBookPreview", "Pagina vuota")
            : QCoreApplication::translate("PhotoBookPreview", "Foto %1").arg(numbers.join(QStringLiteral(", "))));
  }
  btnPrima_->setEnabled(!cover);
  btnPrecedente_->setEnabled(!cover);
  // With the cover alone PageCount() - 1 is 0, so all four page buttons are disabled.
  btnSuccessiva_->setEnabled(Page_ < PageCount() - 1);
  btnUltima_->setEnabled(Page_ < PageCount() - 1);
}

// `from` and `to` are positions in the whole book. The book is read again after the action because
// Photos_ and Pages_ still hold the old order.
void TPhotoBookPreview::Moved(int from, int to) {
  Move_(from, to);
  ReadBook();
  // The page where the photo now is: the stored order, whatever the move did.
  int landed = 0;
  // With four photos to a page, the second entry covers positions 4 to 7, so `to` 5 is found at
  // page 1 and gives landed 2, the number ShowPage uses.
  for (size_t page = 0; page < Pages_.size(); ++page)
    if (to >= Pages_[page].First && to < Pages_[page].First + Pages_[page].Count)
      landed = static_cast<int>(page) + 1;
  // landed stays 0 when no page holds `to`; the current page is then shown again. Zero can't mean
  // the cover here, as photos land only on pages from 1 up.
  ShowPage(landed == 0 ? Page_ : landed);
  // Selected after ShowPage, so that the position belongs to the page now in the view.
  View_->Select(to);
}

// exec returns only when the dialog closes, so the dialog can live on the stack, and whatever
// `move` refers to has to last just for this call.
void ShowPhotoBookPreview(QWidget* parent, orders::OrderSession& session, TPhotoBookPreview::MoveAction move) {
  TPhotoBookPreview preview(session, std::move(move), parent);
  preview.exec();
}

} // namespace quorvi::ui
