#pragma once
// One proof of the service at a time, scaled to fit (enlarged as well as reduced), with
// stepping through the proof package. The control downloads nothing: whenever the current
// proof changes it fires OnSelectItem first, so the owner can fetch and store the image
// before the control reads it.
//
// Threading: GUI thread only. The busy flag keeps a step or a GotoNumero from starting
// while the owner's OnSelectItem handler of the previous one still runs (it may pump
// events): the proof it fetches an image for stays the current one.
#include "core/viewer/ProviniManager.h"
#include "ui/viewer/ScaledPicture.h"

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QWidget>

#include <filesystem>
#include <future>

namespace quorvi::ui {

// The picture fitted into a box keeping its proportions, and where it is drawn inside a
// control whose inner box starts 2 pixels in.
struct TProvinoFit {
  QSize Size;
  QPoint At;
};
TProvinoFit FitProvino(int pictureWidth, int pictureHeight, int boxWidth, int boxHeight);

class TProvinoControl : public QWidget {
  Q_OBJECT
public:
  explicit TProvinoControl(QWidget* parent = nullptr);

  // Path of the proof package; "none" or empty: no package.
  const QString& ProviniFile() const { return ProviniFile_; }
  void SetProviniFile(const QString& value);
  // Starts reading the proof list of a package on another thread, so it can go on while
  // the caller does other work; the next SetProviniFile of the same package takes it,
  // waiting for it only when the list is first used.
  void PrefetchProviniFile(const QString& value);
  // Lets go of the package: no proofs, nothing current, no picture.
  void Clear();
  int CountProvini() { return Loaded().Count(); }
  viewer::TProviniManager& Manager() { return Loaded(); }
  const QImage& Picture() const { return Picture_; }
  // What the control says in place of a picture it could not read; empty otherwise.
  const QString& Note() const { return Note_; }

  // Makes the proof with that photo number current and shows it; false when there is
  // none, or, changing nothing, while the owner's OnSelectItem of another move still runs.
  bool GotoNumero(const QString& number);
  void Next();
  void Prior();

signals:
  void OnSelectItem(viewer::TInfoProvino* item);
  void OnDblClick();
  // Escape: the user gives up waiting for the proof being fetched.
  void CancelRequested();

protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void Reload();
  // Makes the list the manager's, or says the package is damaged.
  template <typename Load> void Install(Load load);
  // The manager, once a list read ahead for it is in.
  viewer::TProviniManager& Loaded();
  // The proof list of the package: the prefetched one when it is for this package.
  viewer::TProviniManager LoadManager(const std::filesystem::path& path);
  void Step(int delta);
  void ShowCurrent();
  void ShowProblem(const QString& note, const char* detail);
  template <typename Action> void Guarded(Action action);

  QString ProviniFile_ = QStringLiteral("none");
  viewer::TProviniManager Manager_;
  std::filesystem::path PrefetchPath_;
  std::future<viewer::TProviniManager> Prefetch_;
  bool PrefetchPending_ = false; // the list of ProviniFile_ is the one in Prefetch_
  bool Busy_ = false;
  QImage Picture_;
  TScaledPicture Scaled_;
  QString Note_;
};

} // namespace quorvi::ui
