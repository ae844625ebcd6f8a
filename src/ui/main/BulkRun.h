#pragma once
// The whole-service download as the main window drives it: the run works on its own
// thread (core/customer/BulkDownload.h) and never touches a widget; what it reports
// comes back to the GUI thread as queued calls, where this object signals it. A report
// of a run that was stopped meanwhile is dropped.
//
// Threading: made, driven and destroyed on the GUI thread; the signals are emitted there.
#include "core/customer/BulkDownload.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <memory>

namespace quorvi::app {
struct AppContext;
}

namespace quorvi::ui {

class TBulkRun : public QObject {
  Q_OBJECT
public:
  explicit TBulkRun(QObject* parent = nullptr);
  // Stops a run, to be taken up at the next opening.
  ~TBulkRun() override;

  // Of the runs started from now on: retries and free space.
  customer::BulkOptions Options;

  // Starts a run of the package, with a copy of the context; nothing while one runs.
  void Start(const app::AppContext& context, const std::filesystem::path& package);
  bool Running() const;
  // The package of the run, or of the last one.
  const std::filesystem::path& Package() const { return Package_; }
  void SetPaused(bool paused);
  bool Paused() const;
  // The customer's stop: the run ends after the proof it is fetching (Finished tells) and
  // is not taken up again.
  void RequestStop();
  // Stops the run now, waiting for it; nothing more is signalled of it. `resume`: the
  // next opening of the service takes it up again.
  void Stop(bool resume);

signals:
  void Progress(int stored, int total);
  void Stored(const QString& numero);
  void Retrying(int attempt, int attempts);
  void Finished(const customer::BulkResult& result);

private:
  // Runs `report` on the GUI thread unless the run it comes from is over by then.
  template <typename Report> void Queue(Report report);

  std::unique_ptr<customer::TBulkDownload> Download_;
  std::filesystem::path Package_;
  int Generation_ = 0; // of the run whose reports are taken
};

} // namespace quorvi::ui
