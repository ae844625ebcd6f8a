#pragma once
// The grid of proofs of one preview package: captioned thumbnails in a row, a column or
// a grid, decoded only when they come into view, one of them active.
//
// Threading: GUI thread only. In multithreaded mode the loading step runs on the
// loader's workers; in synchronous mode the thumbnails coming into view are decoded on
// one thread per processor while the painting waits for them. The step reads the shared preview package (whose reads
// lock themselves), the effective thumbnail size (atomics) and OnLoadFile, and writes its item only through the loader.
// Changing the package waits for running loads first.
#include "core/viewer/ImageLoaderManager.h"
#include "core/viewer/PreviewFile.h"
#include "ui/viewer/ScrollingControl.h"
#include "ui/viewer/ThumbLayout.h"

#include <QPixmap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quorvi::ui {

class TThumbControl : public TScrollingControl {
  Q_OBJECT
public:
  // Supplies an item's JPEG instead of the package; may run on a worker.
  using LoadFileHandler = std::function<std::optional<std::vector<uint8_t>>(const std::string& url)>;

  explicit TThumbControl(QWidget* parent = nullptr);
  ~TThumbControl() override;

  // Path of the preview package shown; "none" or empty: no package.
  const QString& Directory() const { return Directory_; }
  void SetDirectory(const QString& value);
  // Reads the package named by Directory again. A package that is not a keyed record
  // file is told to the user; the grid then shows that note and no items.
  void Rescan();
  bool PackageDamaged() const { return Damaged_; }

  int ThumbWidth() const { return Metrics_.ThumbWidth; }
  int ThumbHeight() const { return Metrics_.ThumbHeight; }
  void SetThumbWidth(int value);
  void SetThumbHeight(int value);
  int ThumbDistance() const { return Metrics_.Distance; }
  void SetThumbDistance(int value);
  TLayoutStyle Layout() const { return Layout_; }
  void SetLayout(TLayoutStyle value);
  bool FreeInvisibleImages() const { return Manager_.FreeInvisibleImages; }
  void SetFreeInvisibleImages(bool value) { Manager_.FreeInvisibleImages = value; }
  // Number of preview keys of the open package, 0 without one.
  int CountView() const { return Preview_ ? Preview_->KeyCount() : 0; }
  LoadFileHandler OnLoadFile;

  // The items and the active one, for the owner.
  viewer::TImageLoaderManager& Loader() { return Manager_; }
  const TArrangement& Arrangement() const { return Arrangement_; }
  int EffectiveWidth() const { return EffWidth_; }
  int EffectiveHeight() const { return EffHeight_; }
  const QPixmap& FrameBitmap(bool active) const { return active ? FrameActive_ : FrameNormal_; }
  // The picture of a loaded item as it is painted: the screen's pixels, with their ratio
  // to the widget's units (null when not loaded).
  QImage ThumbImage(int index);

  void ScrollToActive();
  // Lays the cells out again for the current size and settings.
  void Arrange();

signals:
  // The active item was chosen (Enter or click); null when there is none.
  void OnSelectItem(viewer::TThreadedImage* item);
  void OnDblClick();

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void ArrangeFor(const QSize& client);
  void LoadItem(viewer::TThreadedImage& item);
  void DrawFrames();
  void UpdateScrollBars();
  void ResetSteps();
  void PaintItem(QPainter& painter, viewer::TThreadedImage& item, bool active);

  QString Directory_;
  TThumbMetrics Metrics_;
  TLayoutStyle Layout_ = TLayoutStyle::LsAuto;
  TArrangement Arrangement_;
  std::atomic<int> EffWidth_{256};
  std::atomic<int> EffHeight_{256};
  std::atomic<double> PixelRatio_{1.0}; // read by the loading threads
  int LastContentWidth_ = -1, LastContentHeight_ = -1, LastClientWidth_ = -1, LastClientHeight_ = -1;
  bool Arranging_ = false;
  bool Damaged_ = false;
  QPixmap FrameNormal_, FrameActive_;
  std::shared_ptr<viewer::TPreviewFile> Preview_;
  viewer::TImageLoaderManager Manager_;
};

} // namespace quorvi::ui
