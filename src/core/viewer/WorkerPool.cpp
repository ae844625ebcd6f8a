/*
 * Works out how many cores the process may use and runs queued jobs on a fixed set of threads.
 * Submit and the destructor change Jobs_ and Stopping_ under Lock_ and signal Ready_, on which
 * each Work loop waits.
 */
#include "core/viewer/WorkerPool.h"

#include <sched.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace quorvi::viewer {

int CoresOfQuota(const std::string& cpuMax) {
  std::istringstream fields(cpuMax);
  std::string quota;
  long long period = 0;
  if (!(fields >> quota >> period) || quota == "max" || period <= 0)
    return 0;
  try {
    const long long allowed = std::stoll(quota);
    // Rounds up, so a quota of 150000 in a period of 100000 counts as 2 cores.
    return allowed > 0 ? static_cast<int>(std::max(1LL, (allowed + period - 1) / period)) : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

int UsableCores() {
  int cores = static_cast<int>(std::thread::hardware_concurrency());
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0)
    cores = CPU_COUNT(&set);
  std::ifstream quotaFile("/sys/fs/cgroup/cpu.max");
  std::string quota;
  if (std::getline(quotaFile, quota))
    if (const int allowed = CoresOfQuota(quota); allowed > 0)
      cores = std::min(cores, allowed);
  return std::max(1, cores);
}

TWorkerPool::TWorkerPool(int threadCount) {
  Threads_.reserve(static_cast<size_t>(threadCount));
  for (int i = 0; i < threadCount; ++i)
    Threads_.emplace_back([this] { Work(); });
}

TWorkerPool::~TWorkerPool() {
  {
    const std::lock_guard lock(Lock_);
    // Set under the lock, so a worker between testing the condition and going to sleep cannot miss
    // the wake-up.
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
      // An empty queue here means Stopping_ is set; while jobs remain they are still run.
      if (Jobs_.empty())
        return;
      job = std::move(Jobs_.front());
      Jobs_.pop_front();
    }
    // Runs without the lock, so other workers can take jobs and a job may itself call Submit.
    job();
  }
}

} // namespace quorvi::viewer
