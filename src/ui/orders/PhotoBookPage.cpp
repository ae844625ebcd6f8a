/*
 * Lets the customer choose a photo book model, fill it with favourites and pick its cover, in
 * three panels side by side. A button calls the PhotoBookEditor, which works on the session's data
 * sets; the page keeps no copy of the order, only the keys of the pictures it last showed.
 * Listeners on the book and photo sets lead back to Refresh, which sets labels, buttons and
 * pictures from the current data. When the photo to preview changes, Refresh emits PreviewChanged
 * and Preview supplies the image.
 */
#include "ui/orders/PhotoBookPage.h"

#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/orders/OrderEditor.h"
#include "core/orders/OrderTexts.h"
#include "core/orders/PriceList.h"
#include "ui/app/CoreText.h"
#include "ui/app/RowSetGrid.h"
#include "ui/app/WindowFormats.h"
#include "ui/orders/PhotoBookPreview.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quorvi::ui {

namespace {

// Leaves 4 pixels around the 48 pixel high icons.
constexpr int kIconRowHeight = 52;

QLabel* ValueLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  // Bold by its font: a style sheet would give the label the system's palette.
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

} // namespace

// Widgets come first, then connections, then listeners, because Refresh touches nearly every
// widget built here. The page holds references to the editor, its session and its context, so all
// of them must outlive it.
TPhotoBookPage::TPhotoBookPage(orders::OrderEditor& editor, QWidget* parent)
    : TOrderPage(editor, orders::kPagePhotoBook, parent), Icons_(editor.Session().Context()) {
  setObjectName("TabFotoLibro");
  setAccessibleName(QCoreApplication::translate("PhotoBookPage", "Foto libro"));

  BookPanel_ = MakePanel(QCoreApplication::translate("PhotoBookPage", "Scegli il foto libro"), this);
  btnScegli_ = MakeButton(QCoreApplication::translate("PhotoBookPage", "Scegli"), BookPanel_);
  btnRimuoviLibro_ = MakeButton(QCoreApplication::translate("PhotoBookPage", "Rimuovi"), BookPanel_);
  // Two buttons on this page carry the caption "Rimuovi"; the object names tell them apart.
  btnRimuoviLibro_->setObjectName("btnRimuoviLibro");
  btnDecrementa_ = MakeButton(QCoreApplication::translate("PhotoBookPage", "Decrementa"), BookPanel_);
  btnIncrementa_ = MakeButton(QCoreApplication::translate("PhotoBookPage", "Incrementa"), BookPanel_);
  btnDecrementa_->setProperty("tag", 0);
  btnIncrementa_->setProperty("tag", 1);
  lblModello_ = ValueLabel(BookPanel_);
  lblFoto_ = ValueLabel(BookPanel_);
  lblPagine_ = ValueLabel(BookPanel_);
  lblCodice_ = ValueLabel(BookPanel_);
  lblCopie_ = ValueLabel(BookPanel_);
  lblCopie_->setAlignment(Qt::AlignCenter);
  lblCopie_->setMinimumWidth(40);
  lblPrezzo_ = ValueLabel(BookPanel_);
  lblImporto_ = ValueLabel(BookPanel_);
  ModelPicture_ = new TZoomPicture(BookPanel_);
  ModelPicture_->setFixedSize(220, 165);
  auto* book = new QGridLayout(BookPanel_);
  auto* bookButtons = new QHBoxLayout;
  bookButtons->addWidget(btnScegli_);
  bookButtons->addWidget(btnRimuoviLibro_);
  book->addLayout(bookButtons, 0, 0, 1, 4);
  int row = 1;
  // Puts a caption in column 0 and its value across columns 1 to 3, then moves `row` on. The order
  // of the calls is therefore the order on screen, and a line inserted between them shifts those
  // below.
  const auto line = [&](const QString& caption, QLabel* value) {
    book->addWidget(new QLabel(caption, BookPanel_), row, 0);
    book->addWidget(value, row++, 1, 1, 3);
  };
  line(QCoreApplication::translate("PhotoBookPage", "Modello:"), lblModello_);
  line(QCoreApplication::translate("PhotoBookPage", "Codice:"), lblCodice_);
  line(QCoreApplication::translate("PhotoBookPage", "Composta da:"), lblPagine_);
  line(QCoreApplication::translate("PhotoBookPage", "foto:"), lblFoto_);
  // The copies row needs its three remaining columns for minus, count and plus, so it is laid out
  // by hand; only its last call advances `row`.
  book->addWidget(new QLabel(QCoreApplication::translate("PhotoBookPage", "Copie"), BookPanel_), row, 0);
  book->addWidget(btnDecrementa_, row, 1);
  book->addWidget(lblCopie_, row, 2);
  book->addWidget(btnIncrementa_, row++, 3);
  line(QCoreApplication::translate("PhotoBookPage", "Prezzo:"), lblPrezzo_);
  line(QCoreApplication::translate("PhotoBookPage", "Importo:"), lblImporto_);
  book->addWidget(ModelPicture_, row++, 0, 1, 4, Qt::AlignHCenter);
  // `row` is 9 by now, one below the picture in row 8. This empty row takes the spare height,
  // which keeps the lines above packed at the top.
  book->setRowStretch(row, 1);

  PhotoPanel_ = MakePanel(QCoreApplication::translate("PhotoBookPage", "Scegli le foto"), this);
  btnAggiungiFoto_ = MakeButton(QCoreApplication::translate("PhotoBookPage", "Aggiungi foto"), PhotoPanel_);
  btnRimuoviFoto_ = MakeButton(QCoreApplication::translate("PhotoBookPage", "Rimuovi foto"), PhotoPanel_);
  btnAnteprima_ = MakeButton(QCoreApplication::translate("PhotoBookPage", "Anteprima"), PhotoPanel_,
                             QCoreApplication::translate("PhotoBookPage", "Sfoglia il foto libro pagina per pagina"));
  Photos_ = new TRowSetGrid(
      {{db::col::kFoto, QCoreApplication::translate("PhotoBookPage", "Foto"), 150},
       {db::col::kCopertina, QCoreApplication::translate("PhotoBookPage", "Copertina"), 70, ColumnKind::Boolean}},
      PhotoPanel_);
  Photos_->setAccessibleName(QCoreApplication::translate("PhotoBookPage", "Foto del foto libro"));
  Photos_->setIconSize(QSize(64, 48));
  Photos_->verticalHeader()->setDefaultSectionSize(kIconRowHeight);
  // The grid asks for any row it paints, not just the current one, so the key is read by row
  // number. This runs during painting, which is why the icons come from the Icons_ cache and not
  // from the proof package each time.
  Photos_->Model().SetDecoration([this](int row) -> QVariant {
    db::DataSet& photos = Editor().Session().FotoL();
    return Icons_.Icon(photos.At(row, photos.FieldIndex(db::col::kChiave)).AsString());
  });
  lblFooter_ = new QLabel(PhotoPanel_);
  lblStato_ = new QLabel(PhotoPanel_);
  lblStato_->setWordWrap(true);
  auto* photos = new QVBoxLayout(PhotoPanel_);
  auto* photoButtons = new QHBoxLayout;
  photoButtons->addWidget(btnAggiungiFoto_);
  photoButtons->addWidget(btnRimuoviFoto_);
  photos->addLayout(photoButtons);
  photos->addWidget(Photos_, 1);
  // Beside the count, so the panel needs no more width than its two buttons.
  auto* footer = new QHBoxLayout;
  footer->addWidget(lblFooter_, 1);
  footer->addWidget(btnAnteprima_);
  photos->addLayout(footer);
  photos->addWidget(lblStato_);

  CoverPanel_ = MakePanel(QCoreApplication::translate("PhotoBookPage", "Scegli la foto di copertina"), this);
  auto* coverText = new QLabel(
      QCoreApplication::translate("PhotoBookPage", "Seleziona la foto dall’elenco in alto e clicca su “Imposta”"),
      CoverPanel_);
  coverText->setWordWrap(true);
  btnImposta_ = MakeButton(QCoreApplication::translate("PhotoBookPage", "Imposta"), CoverPanel_);
  btnRimuoviCopertina_ = MakeButton(QCoreApplication::translate("PhotoBookPage", "Rimuovi"), CoverPanel_);
  btnRimuoviCopertina_->setObjectName("btnRimuoviCopertina");
  CoverPicture_ = new TZoomPicture(CoverPanel_);
  CoverPicture_->setFixedSize(220, 165);
  auto* cover = new QVBoxLayout(CoverPanel_);
  cover->addWidget(coverText);
  auto* coverButtons = new QHBoxLayout;
  coverButtons->addWidget(btnImposta_);
  coverButtons->addWidget(btnRimuoviCopertina_);
  cover->addLayout(coverButtons);
  cover->addWidget(CoverPicture_, 0, Qt::AlignHCenter);
  cover->addStretch();

  auto* body = new QHBoxLayout;
  body->addWidget(BookPanel_);
  body->addWidget(PhotoPanel_, 1);
  body->addWidget(CoverPanel_);
  auto* page = new QVBoxLayout(this);
  page->addLayout(body, 1);

  // The handlers below keep a reference to this editor, not a copy, so the order editor must not
  // replace it while the page exists.
  orders::PhotoBookEditor& items = Editor().Book();
  connect(btnScegli_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.ChooseModel(); }); });
  connect(btnRimuoviLibro_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.RemoveBook(); }); });
  connect(btnDecrementa_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.StepCopies(-1); }); });
  connect(btnIncrementa_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.StepCopies(1); }); });
  connect(btnAggiungiFoto_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.AddCurrentFavourite(); }); });
  connect(btnRimuoviFoto_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.RemovePhoto(); }); });
  // Moves made in the preview come back through the callback, and each runs as an action of its
  // own inside the outer Act. The page follows them through its listener on the photos and
  // refreshes once more when ShowPhotoBookPreview returns.
  connect(btnAnteprima_, &QPushButton::clicked, this, [this, &items] {
    Act([&] {
      ShowPhotoBookPreview(this, Editor().Session(),
                           [this, &items](int from, int to) { RunAction([&] { items.MovePhoto(from, to); }); });
    });
  });
  connect(btnImposta_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.SetCover(); }); });
  connect(btnRimuoviCopertina_, &QPushButton::clicked, this, [this, &items] { Act([&] { items.RemoveCover(); }); });

  orders::OrderSession& session = Editor().Session();
  Photos_->SetRowSet(&session.FotoL());
  // The returned handles are kept because the destructor needs them to unsubscribe. Neither
  // listener looks at what changed: any change rebuilds the whole state of the page.
  BookListener_ = session.FotoLibri().AddListener([this](const db::Change&) { Refresh(); });
  PhotosListener_ = session.FotoL().AddListener([this](const db::Change&) { Refresh(); });
  // No change has been reported yet, so the first state has to be filled in by hand.
  Refresh();
}

// The data sets belong to the session and live on after the page. The listeners capture `this`, so
// one left behind would call Refresh on a destroyed page at the next change.
TPhotoBookPage::~TPhotoBookPage() {
  Editor().Session().FotoLibri().RemoveListener(BookListener_);
  Editor().Session().FotoL().RemoveListener(PhotosListener_);
}

// Refreshes even when the action changed no data set and the listeners stayed silent. After a real
// change Refresh may run several times for one click, which is cheap because pictures are reloaded
// only when their key differs.
void TPhotoBookPage::Act(const std::function<void()>& action) {
  RunAction(action);
  Refresh();
}

// Brings the page in line with the data; it can be called at any time, also with the data sets
// closed or empty. It must not change the data sets itself, since their listeners would call it
// again.
void TPhotoBookPage::Refresh() {
  orders::PhotoBookEditor& items = Editor().Book();
  orders::OrderSession& session = Editor().Session();
  db::DataSet& book = session.FotoLibri();
  db::DataSet& photos = session.FotoL();
  const bool hasBook = book.Active() && items.HasBook();
  // Builds on hasBook, so photos count only when there is a book to hold them. A new book with no
  // photos has its photo panel enabled, but removing a photo and the whole cover panel stay off
  // until the first one is added.
  const bool hasPhoto = hasBook && photos.Active() && !photos.IsEmpty();

  btnRimuoviLibro_->setEnabled(hasBook);
  btnDecrementa_->setEnabled(hasBook);
  btnIncrementa_->setEnabled(hasBook);
  PhotoPanel_->setEnabled(hasBook);
  btnAggiungiFoto_->setEnabled(hasBook && items.CanAddPhoto());
  btnRimuoviFoto_->setEnabled(hasPhoto);
  btnAnteprima_->setEnabled(hasBook);
  CoverPanel_->setEnabled(hasPhoto);

  // Fields are read only when a book exists; otherwise the empty text clears what the last book
  // left in the label.
  const auto text = [&](const char* field) {
    return hasBook ? QString::fromStdString(book.Get(field).AsString()) : QString();
  };
  lblModello_->setText(text(db::col::kModello));
  lblCodice_->setText(text(db::col::kModNumber));
  // The suffix is added only with a book: 24 gives "24 pagine", while no book gives an empty label
  // and not a lone " pagine".
  lblPagine_->setText(hasBook ? text(db::col::kNumeroPagine) + QCoreApplication::translate("PhotoBookPage", " pagine")
                              : QString());
  lblFoto_->setText(text(db::col::kNumeroFoto));
  lblCopie_->setText(text(db::col::kNumeroCopie));
  lblPrezzo_->setText(hasBook ? EuroText(book.Get(db::col::kPrezzo).AsFloat()) : QString());
  lblImporto_->setText(hasBook ? EuroText(book.Get(db::col::kImporto).AsFloat()) : QString());
  lblFooter_->setText(QString::fromStdString(items.Footer()));
  const orders::Readiness status = items.Status();
  lblStato_->setText(CoreText(status.Ready ? std::string(orders::texts::kReady) : status.Text));
  lblStato_->setStyleSheet(status.Ready ? "color: #006400; font-weight: bold;" : "color: #a00000;");

  // Loading the preview means reading the price list and decoding a JPEG, too much for every
  // change of the number of copies. It happens only when the model number differs from the one
  // shown. Removing the book makes the number empty, and ListPicture then returns a null image
  // that clears the box.
  const std::string model = hasBook ? book.Get(db::col::kModNumber).AsString() : std::string();
  if (model != ModelShown_) {
    ModelShown_ = model;
    ModelPicture_->SetPicture(ListPicture(orders::PriceListPath(session.Context(), db::ItemKind::PhotoBooks), model));
  }
  // In the book's row this field holds the key of the cover photo, in the photo rows that of the
  // photo itself. It is read only when a cover is set; without one the empty key clears the
  // picture.
  const std::string cover = items.HasCover() ? book.Get(db::col::kChiave).AsString() : std::string();
  if (cover != CoverShown_) {
    CoverShown_ = cover;
    CoverPicture_->SetPicture(ProofPictureOf(session.Context(), cover));
  }
  const std::string key = PreviewKey();
  if (key != PreviewKeyShown_) {
    // Stored before the signal goes out, so a Refresh set off by a slot finds the key unchanged
    // and does not emit again.
    PreviewKeyShown_ = key;
    emit PreviewChanged();
  }
}

// The current photo of the list wins over the cover. With three photos and the second one current,
// the result is the second one's key; with an empty photo list it is the cover's key, and with no
// cover either an empty string.
std::string TPhotoBookPage::PreviewKey() const {
  orders::OrderSession& session = Editor().Session();
  db::DataSet& photos = session.FotoL();
  if (photos.Active() && !photos.IsEmpty())
    return photos.Get(db::col::kChiave).AsString();
  return Editor().Book().HasCover() ? session.FotoLibri().Get(db::col::kChiave).AsString() : std::string();
}

// Loads the full picture on demand and keeps the last one, so asking again for the same key does
// not read the proof package. PreviewKey_ names the image held here, while PreviewKeyShown_ is the
// key last announced by the signal; the two can differ until someone asks for the image. A null
// image is kept in the same way.
QImage TPhotoBookPage::Preview() const {
  const std::string key = PreviewKey();
  if (key != PreviewKey_) {
    PreviewKey_ = key;
    PreviewImage_ = ProofPictureOf(Editor().Session().Context(), key);
  }
  return PreviewImage_;
}

} // namespace quorvi::ui
