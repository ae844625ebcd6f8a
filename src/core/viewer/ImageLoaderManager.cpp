#include "core/viewer/ImageLoaderManager.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <latch>
#include <stdexcept>

namespace quorvi::viewer {

TImageLoaderManager::TImageLoaderManager(PostFunction postToOwner) : Post_(std::move(postToOwner)) {}

TImageLoaderManager::~TImageLoaderManager() {
  // Joining the pool lets running steps end; their posted results see Life_ gone.
  Pool_.reset();
}

void TImageLoaderManager::SetMultiThreaded(bool value) {
  if (value && !Post_)
    throw std::logic_error("a multithreaded loader needs a way to post to its owner's thread");
  MultiThreaded_ = value;
}

void TImageLoaderManager::SetMaxThreadCount(int count) {
  if (!AllIdle())
    return;
  MaxThreadCount_ = std::clamp(count, 1, kMaxThreadCount);
  FreeSlots_ = MaxThreadCount_;
  if (Pool_ && Pool_->ThreadCount() != MaxThreadCount_)
    Pool_.reset();
}

TThreadedImage& TImageLoaderManager::AddImage(std::string url) {
  auto item = std::make_unique<TThreadedImage>(std::move(url));
  item->MultiThreaded_ = MultiThreaded_;
  item->OnLoadURL = OnLoadURL;
  item->OnLoaded = OnLoaded;
  item->Start_ = [this](TThreadedImage& i) { StartLoad(i); };
  item->Finished_ = [this](TThreadedImage& i) { LoadFinished(i); };
  Items_.push_back(std::move(item));
  return *Items_.back();
}

void TImageLoaderManager::WaitForWorkers() {
  std::unique_lock lock(RunningLock_);
  RunningDone_.wait(lock, [this] { return Running_ == 0; });
}

void TImageLoaderManager::Clear() {
  WaitForWorkers();
  ++Generation_;
  Queue_.clear();
  Items_.clear();
  FreeSlots_ = MaxThreadCount_;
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
  Queue_.clear();
  const TRect keep{view.Left - KeepMargin, view.Top - KeepMargin, view.Right + KeepMargin, view.Bottom + KeepMargin};
  if (MultiThreaded_) {
    for (const auto& item : Items_) {
      if (item->CellRect().Intersects(view)) {
        if (std::find(Queue_.begin(), Queue_.end(), item.get()) == Queue_.end())
          Queue_.push_back(item.get());
      } else if (FreeInvisibleImages && !item->CellRect().Intersects(keep)) {
        item->FreeImage();
      }
    }
    ProcessQueue();
    return;
  }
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
    loading[i]->EndSynchronousLoad(errors[i]);
    if (!firstError)
      firstError = errors[i];
  }
  if (firstError)
    std::rethrow_exception(firstError);
}

void TImageLoaderManager::SetSynchronousThreadCount(int count) {
  SynchronousThreadCount_ = std::clamp(count, 1, kMaxSynchronousThreadCount);
  if (Helpers_ && Helpers_->ThreadCount() != SynchronousThreadCount_ - 1)
    Helpers_.reset();
}

std::vector<std::exception_ptr> TImageLoaderManager::RunLoadSteps(const std::vector<TThreadedImage*>& items) {
  std::vector<std::exception_ptr> errors(items.size());
  std::atomic<size_t> next{0};
  const auto work = [&items, &errors, &next] {
    for (size_t i; (i = next++) < items.size();) {
      try {
        items[i]->RunLoadStep();
      } catch (...) {
        errors[i] = std::current_exception();
      }
    }
  };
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
  done.wait();
  return errors;
}

// Walks the queue in view order and starts what it can. Items already running stay in
// the queue until they finish but do not hold back the ones behind them, so a freed slot
// is refilled at once.
void TImageLoaderManager::ProcessQueue() {
  for (size_t i = 0; i < Queue_.size() && FreeSlots_ > 0;) {
    TThreadedImage* item = Queue_[i];
    if (item->Running_ || item->Load(Reload))
      ++i;
    else
      Queue_.erase(Queue_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void TImageLoaderManager::StartLoad(TThreadedImage& item) {
  if (!Pool_)
    Pool_ = std::make_unique<TWorkerPool>(MaxThreadCount_);
  --FreeSlots_;
  {
    const std::lock_guard lock(RunningLock_);
    ++Running_;
  }
  TThreadedImage* target = &item;
  Pool_->Submit([this, target, post = Post_, life = std::weak_ptr<char>(Life_), generation = Generation_] {
    bool failed = false;
    try {
      target->RunLoadStep();
    } catch (...) {
      // A step that fails leaves no picture, and the item is not tried again.
      target->DiscardDecoded();
      failed = true;
    }
    post([this, target, life, generation, failed] {
      if (life.expired() || generation != Generation_)
        return;
      target->Failed_ = failed;
      target->LoadDone();
    });
    const std::lock_guard lock(RunningLock_);
    --Running_;
    RunningDone_.notify_all();
  });
}

void TImageLoaderManager::LoadFinished(TThreadedImage& item) {
  ++FreeSlots_;
  const auto it = std::find(Queue_.begin(), Queue_.end(), &item);
  if (it != Queue_.end())
    Queue_.erase(it);
  ProcessQueue();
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
