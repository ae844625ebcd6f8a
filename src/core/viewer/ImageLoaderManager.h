#pragma once
// The items of the thumbnail grid and the loading of their pictures: synchronously on the
// owner's thread, or on up to eight workers of a pool with a queue of what is in view.
//
// Threading: every member is called on the owner's thread (the GUI thread of the ui
// layer). Core has no event loop of its own, so a multithreaded manager needs a function
// that runs a job on the owner's thread (PostFunction); the end of every background load
// (LoadDone, OnLoaded, the queue and the free-slot count) runs through it. Only the
// loading step (OnLoadURL) runs on workers. Clear() and the destructor wait for running
// loading steps to end and drop their results, so items can go at any time.
#include "core/viewer/Geometry.h"
#include "core/viewer/ThreadedImage.h"
#include "core/viewer/WorkerPool.h"

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorvi::viewer {

class TImageLoaderManager {
public:
  using PostFunction = std::function<void(std::function<void()>)>;
  static constexpr int kMaxThreadCount = 8;
  // A screen of thumbnails decodes on every core the process may use.
  static constexpr int kMaxSynchronousThreadCount = 64;

  explicit TImageLoaderManager(PostFunction postToOwner = {});
  ~TImageLoaderManager();
  TImageLoaderManager(const TImageLoaderManager&) = delete;
  TImageLoaderManager& operator=(const TImageLoaderManager&) = delete;

  // Copied into every item created afterwards.
  TThreadedImage::Handler OnLoaded;
  TThreadedImage::Handler OnLoadURL;

  bool MultiThreaded() const { return MultiThreaded_; }
  // Applies to items added afterwards. Turning it on without a PostFunction throws
  // std::logic_error.
  void SetMultiThreaded(bool value);
  bool FreeInvisibleImages = false;
  // Pixels around the view within which FreeInvisibleImages still keeps the pictures, so
  // scrolling a little back and forth does not decode them again.
  int KeepMargin = 0;
  // Passed to every load: load items again even when they are loaded.
  bool Reload = false;

  // How many loads run at once (1 .. kMaxThreadCount); changed only while idle.
  int MaxThreadCount() const { return MaxThreadCount_; }
  void SetMaxThreadCount(int count);
  int FreeThreadSlots() const { return FreeSlots_; }
  bool AllIdle() const { return FreeSlots_ == MaxThreadCount_; }

  // Single-threaded, the loading steps of one LoadVisible may run on up to this many
  // threads at once, the owner's included (1 .. kMaxSynchronousThreadCount, 1 at creation); the
  // owner's thread waits for them all, so every visible item is loaded when it returns.
  // The loading step must then be safe to run on several threads at once.
  int SynchronousThreadCount() const { return SynchronousThreadCount_; }
  void SetSynchronousThreadCount(int count);

  TThreadedImage& AddImage(std::string url);
  // Frees every item, after the loading steps still running have ended.
  void Clear();
  int Count() const { return static_cast<int>(Items_.size()); }
  // Null outside 0 .. Count() - 1.
  TThreadedImage* Item(int index);
  TThreadedImage* ActiveItem() { return Item(ActiveIndex_); }
  int ActiveIndex() const { return ActiveIndex_; }
  // Accepted only for 0 <= index < Count().
  void SetActiveIndex(int index);

  // The first loaded item whose cell, shifted by its placement's left and top, holds the
  // point; -1 if none.
  int ItemAtPos(TPoint point) const;
  // Loads, or queues for the workers, the items whose cells meet the view; with
  // FreeInvisibleImages those farther than KeepMargin lose their pictures. Single-threaded, an item whose
  // loading step raises does not keep the later ones from loading: the first error is
  // rethrown once all visible items were tried.
  void LoadVisible(const TRect& view);
  void FreeAll();
  // By URL, comparing bytes; equal URLs keep their order.
  void Sort();

  // Items waiting to be started or running, for the owner's diagnostics and tests.
  int QueueCount() const { return static_cast<int>(Queue_.size()); }

private:
  void StartLoad(TThreadedImage& item);
  void LoadFinished(TThreadedImage& item);
  void ProcessQueue();
  void WaitForWorkers();
  // The loading steps of items whose load began, each one's error at its index.
  std::vector<std::exception_ptr> RunLoadSteps(const std::vector<TThreadedImage*>& items);

  PostFunction Post_;
  bool MultiThreaded_ = false;
  int MaxThreadCount_ = kMaxThreadCount;
  int FreeSlots_ = kMaxThreadCount;
  int ActiveIndex_ = 0;
  std::vector<std::unique_ptr<TThreadedImage>> Items_;
  std::vector<TThreadedImage*> Queue_;

  // Results posted back after the list was cleared, or after the manager is gone, are
  // recognised by these two and dropped.
  unsigned Generation_ = 0;
  std::shared_ptr<char> Life_ = std::make_shared<char>();

  // Loading steps running on workers.
  std::mutex RunningLock_;
  std::condition_variable RunningDone_;
  int Running_ = 0;
  std::unique_ptr<TWorkerPool> Pool_;

  // The threads that help the owner's thread with single-threaded loads.
  int SynchronousThreadCount_ = 1;
  std::unique_ptr<TWorkerPool> Helpers_;
};

} // namespace quorvi::viewer
