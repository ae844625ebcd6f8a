#pragma once
// The items of the thumbnail grid and the loading of their pictures, on the owner's
// thread with helper threads that share the decoding of one screen.
//
// Threading: every member is called on the owner's thread (the GUI thread of the ui
// layer). Only the loading step (OnLoadURL) runs on the helpers, and LoadVisible waits
// for them, so no load outlives the call.
#include "core/viewer/Geometry.h"
#include "core/viewer/ThreadedImage.h"
#include "core/viewer/WorkerPool.h"

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace quorvi::viewer {

class TImageLoaderManager {
public:
  // A screen of thumbnails decodes on every core the process may use.
  static constexpr int kMaxSynchronousThreadCount = 64;

  TImageLoaderManager() = default;
  TImageLoaderManager(const TImageLoaderManager&) = delete;
  TImageLoaderManager& operator=(const TImageLoaderManager&) = delete;

  // Copied into every item created afterwards.
  TThreadedImage::Handler OnLoadURL;

  bool FreeInvisibleImages = false;
  // Pixels around the view within which FreeInvisibleImages still keeps the pictures, so
  // scrolling a little back and forth does not decode them again.
  int KeepMargin = 0;
  // Passed to every load: load items again even when they are loaded.
  bool Reload = false;

  // The loading steps of one LoadVisible may run on up to this many
  // threads at once, the owner's included (1 .. kMaxSynchronousThreadCount, 1 at creation); the
  // owner's thread waits for them all, so every visible item is loaded when it returns.
  // The loading step must then be safe to run on several threads at once.
  int SynchronousThreadCount() const { return SynchronousThreadCount_; }
  void SetSynchronousThreadCount(int count);

  TThreadedImage& AddImage(std::string url);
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
  // Loads the items whose cells meet the view; with FreeInvisibleImages those farther
  // than KeepMargin lose their pictures. An item whose loading step raises does not keep
  // the later ones from loading: the first error is rethrown once all visible items were
  // tried.
  void LoadVisible(const TRect& view);
  void FreeAll();
  // By URL, comparing bytes; equal URLs keep their order.
  void Sort();

private:
  // The loading steps of items whose load began, each one's error at its index.
  std::vector<std::exception_ptr> RunLoadSteps(const std::vector<TThreadedImage*>& items);

  int ActiveIndex_ = 0;
  std::vector<std::unique_ptr<TThreadedImage>> Items_;

  // The threads that help the owner's thread with the loads.
  int SynchronousThreadCount_ = 1;
  std::unique_ptr<TWorkerPool> Helpers_;
};

} // namespace quorvi::viewer
