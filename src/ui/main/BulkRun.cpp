/*
 * Drives one background download at a time and turns its hook calls into Qt signals. The hooks run
 * on the download's thread, and each passes a small function to Queue, which posts it to the event
 * loop of this object's thread. Generation_ numbers the runs, and a posted function compares its
 * number with the current one before it reports.
 */
#include "ui/main/BulkRun.h"

#include "core/app/AppContext.h"

#include <QMetaObject>

namespace quorvi::ui {

TBulkRun::TBulkRun(QObject* parent) : QObject(parent) {}

TBulkRun::~TBulkRun() {
  Stop(true);
}

template <typename Report> void TBulkRun::Queue(Report report) {
  QMetaObject::invokeMethod(
      this,
      [this, generation = Generation_, report = std::move(report)] {
        if (generation == Generation_)
          report();
      },
      Qt::QueuedConnection);
}

void TBulkRun::Start(const app::AppContext& context, const std::filesystem::path& package) {
  if (Running())
    return;
  Download_.reset(); // the last run's thread is over; it ends here
  // A finish report of the last run may still be waiting; with the old number it is passed over,
  // where otherwise it would reset the new Download_.
  ++Generation_;
  Package_ = package;
  customer::BulkHooks hooks;
  // On the run's thread: only the copies in the queued calls cross over.
  hooks.OnProgress = [this](int stored, int total) { Queue([this, stored, total] { emit Progress(stored, total); }); };
  hooks.OnStored = [this](const std::string& numero) {
    Queue([this, numero = QString::fromStdString(numero)] { emit Stored(numero); });
  };
  hooks.OnRetry = [this](int attempt, int attempts) {
    Queue([this, attempt, attempts] { emit Retrying(attempt, attempts); });
  };
  hooks.OnFinished = [this](const customer::BulkResult& result) {
    // The download is destroyed before the signal, so a slot of Finished already finds Running()
    // false.
    Queue([this, result] {
      Download_.reset();
      emit Finished(result);
    });
  };
  Download_ = std::make_unique<customer::TBulkDownload>(context, package, std::move(hooks), Options);
  Download_->Start();
}

bool TBulkRun::Running() const {
  return Download_ && Download_->Running();
}

void TBulkRun::SetPaused(bool paused) {
  if (Download_)
    Download_->SetPaused(paused);
}

bool TBulkRun::Paused() const {
  return Download_ && Download_->Paused();
}

void TBulkRun::RequestStop() {
  if (Download_)
    Download_->RequestStop(false);
}

void TBulkRun::Stop(bool resume) {
  ++Generation_;
  if (Download_)
    Download_->Stop(resume);
  Download_.reset();
}

} // namespace quorvi::ui
