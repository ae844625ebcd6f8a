#include "core/viewer/WorkerPool.h"

namespace quorvi::viewer {

TWorkerPool::TWorkerPool(int threadCount) {
  Threads_.reserve(static_cast<size_t>(threadCount));
  for (int i = 0; i < threadCount; ++i)
    Threads_.emplace_back([this] { Work(); });
}

TWorkerPool::~TWorkerPool() {
  {
    const std::lock_guard lock(Lock_);
    Stopping_ = true;
  }
  Ready_.notify_all();
  for (auto& t : Threads_)
    t.join();
}

void TWorkerPool::Submit(std::function<void()> job) {
  {
    const std::lock_guard lock(Lock_);
    Jobs_.push_back(std::move(job));
  }
  Ready_.notify_one();
}

void TWorkerPool::Work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(Lock_);
      Ready_.wait(lock, [this] { return Stopping_ || !Jobs_.empty(); });
      if (Jobs_.empty())
        return;
      job = std::move(Jobs_.front());
      Jobs_.pop_front();
    }
    job();
  }
}

} // namespace quorvi::viewer
