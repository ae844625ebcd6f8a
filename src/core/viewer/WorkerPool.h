#pragma once
// A fixed set of threads that run submitted jobs in submission order.
//
// Threading: Submit may be called from any thread. The destructor lets the jobs already
// submitted finish, then joins the threads. A job must not throw.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorvi::viewer {

// The cores this process may run on: its CPU affinity, and the cgroup's CPU quota when
// one is set ("cpu.max"), at least 1. hardware_concurrency counts the machine's cores
// whatever the process was given.
int UsableCores();
// The same from a quota file's text ("max 100000", or "200000 100000" for two cores);
// 0 for no quota or text it cannot read.
int CoresOfQuota(const std::string& cpuMax);

class TWorkerPool {
public:
  explicit TWorkerPool(int threadCount);
  ~TWorkerPool();
  TWorkerPool(const TWorkerPool&) = delete;
  TWorkerPool& operator=(const TWorkerPool&) = delete;

  int ThreadCount() const { return static_cast<int>(Threads_.size()); }
  void Submit(std::function<void()> job);

private:
  void Work();

  std::mutex Lock_;
  std::condition_variable Ready_;
  std::deque<std::function<void()>> Jobs_;
  bool Stopping_ = false;
  std::vector<std::thread> Threads_;
};

} // namespace quorvi::viewer
