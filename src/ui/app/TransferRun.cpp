#include "ui/app/TransferRun.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QThread>

#include <algorithm>
#include <exception>
#include <map>
#include <thread>

namespace quorvi::ui {
namespace {

// Often enough for a bar and the mouse to feel live, rare enough to cost nothing.
constexpr int kPumpIntervalMs = 30;

std::map<const QWidget*, int>& RunsByWindow() {
  static std::map<const QWidget*, int> runs;
  return runs;
}

// The window's views and clients must outlive the transfer. Escape that reaches the
// window would close a dialog.
class CloseGuard final : public QObject {
public:
  CloseGuard(const std::function<void()>& refused, const std::function<void()>& escaped)
      : Refused_(refused), Escaped_(escaped) {}
  bool eventFilter(QObject*, QEvent* event) override {
    const bool escape = event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    if (event->type() != QEvent::Close && !escape)
      return false;
    event->ignore();
    if (escape && Escaped_)
      Escaped_();
    else if (Refused_)
      Refused_();
    return true;
  }

private:
  const std::function<void()>& Refused_;
  const std::function<void()>& Escaped_;
};

// Texts and bars take no input and show the transfer: greyed they would read as stopped.
bool ShowsOnly(const QWidget* widget) {
  if (qobject_cast<const QProgressBar*>(widget))
    return true;
  // A label's link is a command like any button.
  const auto* label = qobject_cast<const QLabel*>(widget);
  return label && !label->text().contains(QLatin1String("href"), Qt::CaseInsensitive);
}

bool HoldsShown(const QWidget* parent) {
  const auto children = parent->findChildren<QWidget*>();
  return std::any_of(children.begin(), children.end(), [](const QWidget* child) { return ShowsOnly(child); });
}

} // namespace

TTransferRun::TTransferRun(QWidget* window, QWidget* keep) : Window_(window) {
  ++RunsByWindow()[window];
  if (QWidget* focus = QApplication::focusWidget(); focus && window->isAncestorOf(focus))
    Focus_ = focus;
  Lock(window, keep);
  if (auto* button = qobject_cast<QAbstractButton*>(keep))
    CancelClick_ = QObject::connect(button, &QAbstractButton::clicked, [this] { Cancel(); });
  CloseGuard_ = std::make_unique<CloseGuard>(OnCloseRefused, OnEscape);
  window->installEventFilter(CloseGuard_.get());
}

TTransferRun::~TTransferRun() {
  QObject::disconnect(CancelClick_);
  for (const QPointer<QWidget>& widget : Locked_)
    if (widget)
      widget->setEnabled(true);
  if (Focus_ && Focus_->isEnabled() && Focus_->isVisible())
    Focus_->setFocus();
  auto& runs = RunsByWindow();
  if (const auto found = runs.find(Window_); found != runs.end() && --found->second == 0)
    runs.erase(found);
}

bool TTransferRun::Running(const QWidget* window) {
  return RunsByWindow().contains(window);
}

// Everything but `keep`, the texts and bars, and the widgets that hold them is disabled.
// Only a widget's own setting counts: what was disabled before stays so afterwards.
void TTransferRun::Lock(QWidget* parent, QWidget* keep) {
  for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow() || child == keep || ShowsOnly(child))
      continue;
    if ((keep && child->isAncestorOf(keep)) || HoldsShown(child)) {
      Lock(child, keep);
      continue;
    }
    if (!child->testAttribute(Qt::WA_ForceDisabled)) {
      child->setEnabled(false);
      Locked_.emplace_back(child);
    }
  }
}

void TTransferRun::KeepResponsive() {
  // The first call paints the locked window at once.
  if (SincePump_.isValid() && SincePump_.elapsed() < kPumpIntervalMs)
    return;
  QCoreApplication::processEvents();
  SincePump_.start();
}

void TTransferRun::ShowNow() {
  SincePump_.invalidate();
  KeepResponsive();
}

void TTransferRun::RunOnWorker(const std::function<void()>& transfer) {
  QEventLoop waiting;
  Receiver_ = std::make_unique<QObject>();
  std::exception_ptr failure;
  Working_ = true;
  std::thread worker([&] {
    try {
      transfer();
    } catch (...) {
      failure = std::current_exception();
    }
    QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
  });
  waiting.exec();
  worker.join();
  Working_ = false;
  // Figures posted last are shown before the caller goes on.
  Deliver();
  Receiver_.reset();
  if (failure)
    std::rethrow_exception(failure);
}

bool TTransferRun::OnWorker() const {
  return Working_ && QThread::currentThread() != QCoreApplication::instance()->thread();
}

void TTransferRun::Post() {
  if (!Posted_.exchange(true))
    QMetaObject::invokeMethod(
        Receiver_.get(), [this] { Deliver(); }, Qt::QueuedConnection);
}

void TTransferRun::Deliver() {
  Posted_ = false;
  if (const int64_t size = WorkerSize_.exchange(-1); size >= 0 && OnSize)
    OnSize(size);
  std::optional<std::string> status;
  {
    const std::lock_guard lock(StatusMutex_);
    status.swap(WorkerStatus_);
  }
  if (status && OnStatus)
    OnStatus(*status);
  if (const int64_t done = WorkerBytes_.exchange(-1); done >= 0 && OnBytes)
    OnBytes(done);
}

void TTransferRun::Size(int64_t bytes) {
  if (OnWorker()) {
    WorkerSize_ = bytes;
    Post();
  } else if (OnSize) {
    OnSize(bytes);
  }
}

void TTransferRun::Bytes(int64_t done) {
  if (OnWorker()) {
    WorkerBytes_ = done;
    Post();
    return;
  }
  if (OnBytes)
    OnBytes(done);
  KeepResponsive();
}

void TTransferRun::Status(const std::string& text) {
  if (OnWorker()) {
    {
      const std::lock_guard lock(StatusMutex_);
      WorkerStatus_ = text;
    }
    Post();
    return;
  }
  if (OnStatus)
    OnStatus(text);
  KeepResponsive();
}

bool TTransferRun::CancelAsked() {
  if (!OnWorker())
    KeepResponsive();
  return Cancelled_;
}

} // namespace quorvi::ui
