/*
 * Keeps the grid's items in order and loads the pictures of those in view. LoadVisible begins and
 * ends each load on the owner's thread; between the two, RunLoadSteps spreads the loading steps
 * over that thread and a pool that is created when first needed.
 */
#include "core/viewer/ImageLoaderManager.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <latch>

namespace quorvi::viewer {

TThreadedImage& TImageLoaderManager::AddImage(std::string url) {
  auto item = std::make_unique<TThreadedImage>(std::move(url));
  item->OnLoadURL = OnLoadURL;
  // The list holds pointers, so the returned reference survives later additions and Sort, but not
  // Clear.
  Items_.push_back(std::move(item));
  return *Items_.back();
}

void TImageLoaderManager::Clear() {
  // ActiveIndex_ stays, so ActiveItem is null until the list has grown past that index again.
  Items_.clear();
}

TThreadedImage* TImageLoaderManager::Item(int index) {
  if (index < 0 || index >= Count())
    return nullptr;
  return Items_[static_cast<size_t>(index)].get();
}

void TImageLoaderManager::SetActiveIndex(int index) {
  if (index >= 0 && index < Count())
    ActiveIndex_ = index;
}

int TImageLoaderManager::ItemAtPos(TPoint point) const {
  for (size_t i = 0; i < Items_.size(); ++i) {
    const TThreadedImage& item = *Items_[i];
    if (item.State() != TLoadState::Loaded)
      continue;
    const TRect placement = item.Placement();
    if (item.CellRect().Shifted(placement.Left, placement.Top).Contains(point))
      return static_cast<int>(i);
  }
  return -1;
}

void TImageLoaderManager::LoadVisible(const TRect& view) {
  // Cells between the view and this wider rectangle are neither loaded nor freed. With view.Top
  // 1000 and KeepMargin 200, a cell ending at 900 keeps whatever it has.
  const TRect keep{view.Left - KeepMargin, view.Top - KeepMargin, view.Right + KeepMargin, view.Bottom + KeepMargin};
  std::vector<TThreadedImage*> loading;
  for (const auto& item : Items_) {
    if (item->CellRect().Intersects(view)) {
      if (item->BeginLoad(Reload))
        loading.push_back(item.get());
    } else if (FreeInvisibleImages && !item->CellRect().Intersects(keep)) {
      item->FreeImage();
    }
  }
  const std::vector<std::exception_ptr> errors = RunLoadSteps(loading);
  std::exception_ptr firstError;
  for (size_t i = 0; i < loading.size(); ++i) {
    // Every load that began is ended here, failed or not, before any error is rethrown.
    loading[i]->EndSynchronousLoad(errors[i]);
    if (!firstError)
      firstError = errors[i];
  }
  if (firstError)
    std::rethrow_exception(firstError);
}

void TImageLoaderManager::SetSynchronousThreadCount(int count) {
  SynchronousThreadCount_ = std::clamp(count, 1, kMaxSynchronousThreadCount);
  // The pool has one thread fewer than the count because the owner's thread works too. One of the
  // wrong size is dropped, and RunLoadSteps builds the next.
  if (Helpers_ && Helpers_->ThreadCount() != SynchronousThreadCount_ - 1)
    Helpers_.reset();
}

std::vector<std::exception_ptr> TImageLoaderManager::RunLoadSteps(const std::vector<TThreadedImage*>& items) {
  std::vector<std::exception_ptr> errors(items.size());
  std::atomic<size_t> next{0};
  const auto work = [&items, &errors, &next] {
    // The counter hands each index to one thread, so the slots of errors need no lock.
    for (size_t i; (i = next++) < items.size();) {
      try {
        items[i]->RunLoadStep();
      } catch (...) {
        errors[i] = std::current_exception();
      }
    }
  };
  // No more helpers than there are items left for them: a count of 8 with 3 items submits 2, and a
  // single item runs right here.
  const auto helpers = std::min<ptrdiff_t>(SynchronousThreadCount_ - 1, std::ssize(items) - 1);
  if (helpers <= 0) {
    work();
    return errors;
  }
  if (!Helpers_)
    Helpers_ = std::make_unique<TWorkerPool>(SynchronousThreadCount_ - 1);
  std::latch done(helpers);
  for (ptrdiff_t h = 0; h < helpers; ++h)
    Helpers_->Submit([&work, &done] {
      work();
      done.count_down();
    });
  work();
  // The helpers use work, done and the other locals by reference, so this function must not return
  // before they have finished.
  done.wait();
  return errors;
}

void TImageLoaderManager::FreeAll() {
  for (const auto& item : Items_)
    item->FreeImage();
}

void TImageLoaderManager::Sort() {
  const auto byUrl = [](const auto& a, const auto& b) { return a->URL() < b->URL(); };
  // Packages mostly list their previews in order already.
  if (!std::is_sorted(Items_.begin(), Items_.end(), byUrl))
    std::stable_sort(Items_.begin(), Items_.end(), byUrl);
}

} // namespace quorvi::viewer
