#pragma once
// One item of the thumbnail grid: what to load (URL, for the grid the preview key), its
// cell, its load state and, once loaded, its picture and where it lies in the cell.
//
// Threading: everything runs on the owner's thread except the loading step, which may
// run on one of the manager's helper threads. The loading step may call URL(), Caption(),
// State(), SetState() and SetDecoded(); it writes only the decoded picture, under the
// item's image lock, and the owner's thread turns it into the display picture in
// LoadDone.
#include "core/viewer/Geometry.h"
#include "core/viewer/RgbImage.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace quorvi::viewer {

enum class TLoadState : int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, Converting = 3 };

class TThreadedImage {
public:
  using Handler = std::function<void(TThreadedImage&)>;

  explicit TThreadedImage(std::string url);
  TThreadedImage(const TThreadedImage&) = delete;
  TThreadedImage& operator=(const TThreadedImage&) = delete;

  // The loading step; without it the JPEG file named by URL is decoded at full size.
  Handler OnLoadURL;

  const std::string& URL() const { return URL_; }
  // The last five characters of URL (all of it when shorter).
  const std::string& Caption() const { return Caption_; }

  TLoadState State() const { return State_.load(); }
  void SetState(TLoadState state) { State_.store(state); }

  // Performs a load. False when nothing was started: an empty URL, a load of this item
  // still running, or, without reload, an item not in NotLoaded or one whose last load
  // failed. A load whose step raises returns the item to NotLoaded and rethrows.
  bool Load(bool reload);
  // The last loading step raised (a damaged preview): the item shows no picture and is
  // not decoded again on every paint.
  bool Failed() const { return Failed_; }
  // Back to NotLoaded, dropping the picture.
  void FreeImage();

  // The cell, written by the grid's layout.
  void SetCell(int32_t left, int32_t top, int32_t width, int32_t height);
  int32_t CellWidth() const { return CellWidth_; }
  int32_t CellHeight() const { return CellHeight_; }
  TRect CellRect() const { return {CellLeft_, CellTop_, CellLeft_ + CellWidth_, CellTop_ + CellHeight_}; }

  // For the loading step: the picture and its placement in the cell.
  void SetDecoded(TRgbImage image, TRect placement);

  // The display picture of a loaded item (shared, so the ui can wrap it without a copy
  // and keep it while it draws), or null.
  std::shared_ptr<const TRgbImage> Bitmap() const { return Bitmap_; }
  TRect Placement() const { return Placement_; }

private:
  friend class TImageLoaderManager;

  // Load() in two halves, for a manager that runs the steps of several loads at once: the checks and the start, on the
  // owner's thread (false when Load would start nothing), and the end, on the owner's thread, with what the step
  // raised.
  bool BeginLoad(bool reload);
  void EndSynchronousLoad(const std::exception_ptr& error);
  // The loading step proper; any thread.
  void RunLoadStep();
  // Drops what a failed step may have left.
  void DiscardDecoded();
  // The end of every load, on the owner's thread.
  void LoadDone();

  std::string URL_;
  std::string Caption_;
  std::atomic<TLoadState> State_{TLoadState::NotLoaded};
  bool Running_ = false;
  bool Failed_ = false;

  std::mutex ImageLock_;
  TRgbImage Decoded_;
  TRect DecodedPlacement_;

  std::shared_ptr<const TRgbImage> Bitmap_;
  TRect Placement_;
  int32_t CellLeft_ = 0, CellTop_ = 0, CellWidth_ = 0, CellHeight_ = 0;
};

} // namespace quorvi::viewer
