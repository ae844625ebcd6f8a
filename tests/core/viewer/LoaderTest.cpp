/*
 * Checks which grid pictures get loaded, in what order and on how many threads. A manager holds
 * the items and their cells; LoadVisible compares the cells with the view and runs the OnLoadURL
 * step for the items it has to load. Most steps here are stand-alone lambdas that hand over a tiny
 * picture through SetDecoded, so the tests can watch states, order and failures without real
 * files. The last test swaps in the real chain of package read, JPEG decoding and resizing, with
 * several threads sharing one reader. Cells have to be set before LoadVisible, since the view is
 * matched against them.
 */
#include "JpegFixture.h"

#include "core/viewer/ImageLoaderManager.h"
#include "core/viewer/PreviewFile.h"
#include "core/viewer/Thumbnail.h"
#include "core/viewer/WorkerPool.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

using namespace quorvi::viewer;
using namespace std::chrono_literals;

namespace {

// A 4x3 picture placed at (1, 2) in the cell.
void Picture(TThreadedImage& item) {
  // The rectangle is left, top, right, bottom, so it must span the picture's size: 1 + 4 = 5 and 2
  // + 3 = 5.
  item.SetDecoded(TRgbImage(4, 3), {1, 2, 5, 5});
}

// Lays the items out in one row of 10-pixel cells.
void Row(TImageLoaderManager& m) {
  // Cell i spans x from 10i to 10i + 10, so a view of width 10 * Count() covers the whole row.
  for (int i = 0; i < m.Count(); ++i)
    m.Item(i)->SetCell(i * 10, 0, 10, 10);
}

int Loaded(TImageLoaderManager& m) {
  int n = 0;
  for (int i = 0; i < m.Count(); ++i)
    n += m.Item(i)->State() == TLoadState::Loaded;
  return n;
}

} // namespace

TEST(WorkerPool, ThreadsFollowTheCoresTheProcessWasGiven) {
  // Zero means that the quota gives no number of cores: "max" sets no limit, and "zero" below
  // cannot be read as a quota.
  EXPECT_EQ(CoresOfQuota("max 100000"), 0);
  EXPECT_EQ(CoresOfQuota("200000 100000"), 2);
  // Quota over period is rounded up: 150000 / 100000 = 1.5 gives 2, and 5000 / 100000 = 0.05 still
  // gives one core.
  EXPECT_EQ(CoresOfQuota("150000 100000"), 2);
  EXPECT_EQ(CoresOfQuota("5000 100000"), 1);
  EXPECT_EQ(CoresOfQuota("zero"), 0);

  // Pinned to one core, as taskset does: one thread, whatever the machine has.
  cpu_set_t before;
  // The mask is kept to be put back at the end; otherwise the tests that run later in this process
  // would stay on one core.
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  cpu_set_t one;
  CPU_ZERO(&one);
  // Takes the first core of the present mask instead of core 0, which may not be among those the
  // process was given; the system refuses a mask without a permitted core.
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  // An EXPECT, so that a wrong count still lets the next line restore the mask.
  EXPECT_EQ(UsableCores(), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
  EXPECT_LE(UsableCores(), CPU_COUNT(&before));
}

TEST(ThreadedImage, CaptionAndLoadRules) {
  EXPECT_EQ(TThreadedImage("1234500123").Caption(), "00123");
  EXPECT_EQ(TThreadedImage("123").Caption(), "123");
  // The final letter takes two bytes in UTF-8, so counting back five bytes would lose the "c".
  EXPECT_EQ(TThreadedImage("12345città").Caption(), "città"); // characters, not bytes

  TThreadedImage empty("");
  // An empty URL is turned down before any loading, and the state stays as it was.
  EXPECT_FALSE(empty.Load(false));
  EXPECT_EQ(empty.State(), TLoadState::NotLoaded);

  TThreadedImage item("1234500123");
  int calls = 0;
  item.OnLoadURL = [&](TThreadedImage& i) {
    ++calls;
    Picture(i);
  };
  // The result tells whether a load took place, and the argument forces one on an item that is
  // already loaded, as the second call with true shows.
  EXPECT_TRUE(item.Load(false));
  EXPECT_EQ(item.State(), TLoadState::Loaded);
  ASSERT_NE(item.Bitmap(), nullptr);
  EXPECT_EQ(item.Bitmap()->Width(), 4);
  EXPECT_EQ(item.Placement(), (TRect{1, 2, 5, 5}));
  EXPECT_FALSE(item.Load(false)); // loaded: nothing to do
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(item.Load(true));
  EXPECT_EQ(calls, 2);
  item.FreeImage();
  EXPECT_EQ(item.State(), TLoadState::NotLoaded);
  EXPECT_EQ(item.Bitmap(), nullptr);

  // Without a handler the URL names a JPEG file; a missing one leaves the item unloaded.
  TThreadedImage file("/nonexistent/quorvi/00001.jpg");
  // Called directly, Load passes the error on to its caller; through the manager it is collected,
  // as the tests below show.
  EXPECT_THROW(file.Load(false), std::runtime_error);
  EXPECT_EQ(file.State(), TLoadState::NotLoaded);
}

TEST(ImageLoaderManager, SingleThreadedLoadsWhatIsInViewInListOrder) {
  TImageLoaderManager m;
  std::vector<std::string> order;
  m.OnLoadURL = [&](TThreadedImage& i) {
    order.push_back(i.URL());
    Picture(i);
  };
  // Counting from 100 keeps the keys equally long, so text order equals list order and is_sorted
  // can check it; "k2" would sort after "k10".
  for (int i = 0; i < 20; ++i)
    m.AddImage("k" + std::to_string(100 + i));
  Row(m);
  m.LoadVisible({25, 0, 145, 10}); // cells 2 .. 14 meet the view, 12 fully and two partly
  // Cell 2 spans 20 to 30 and cell 14 spans 140 to 150, so both view edges cut a cell: 14 - 2 + 1
  // = 13.
  ASSERT_EQ(order.size(), 13u);
  EXPECT_EQ(order.front(), "k102");
  EXPECT_EQ(order.back(), "k114");
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(Loaded(m), 13);

  m.FreeInvisibleImages = true;
  // Cells 0 to 2 remain and the pictures further right are freed. Cell 3 starts at 30, where the
  // view ends, and touching does not count as being in view.
  m.LoadVisible({0, 0, 30, 10});
  EXPECT_EQ(Loaded(m), 3);
  EXPECT_EQ(m.Item(5)->Bitmap(), nullptr);
}

TEST(ImageLoaderManager, SingleThreadedFailureReachesTheCallerAfterTheRest) {
  TImageLoaderManager m;
  m.OnLoadURL = [](TThreadedImage& i) {
    // The state is left at Converting when the step throws, so the NotLoaded expected below has to
    // be set outside the step.
    i.SetState(TLoadState::Converting);
    if (i.URL() == "bad")
      throw std::runtime_error("JPEG error: broken");
    Picture(i);
    i.SetState(TLoadState::Loading);
  };
  m.AddImage("a");
  m.AddImage("bad");
  m.AddImage("c");
  m.AddImage(""); // never loads
  Row(m);
  // "c" stands after "bad" and is loaded all the same: the error is held back until the rest of
  // the list has been tried.
  EXPECT_THROW(m.LoadVisible({0, 0, 40, 10}), std::runtime_error);
  EXPECT_EQ(m.Item(0)->State(), TLoadState::Loaded);
  EXPECT_EQ(m.Item(1)->State(), TLoadState::NotLoaded);
  EXPECT_EQ(m.Item(2)->State(), TLoadState::Loaded);
  EXPECT_EQ(m.Item(3)->State(), TLoadState::NotLoaded);

  // The damaged item is not decoded again on every paint, only when reloading.
  EXPECT_TRUE(m.Item(1)->Failed());
  EXPECT_NO_THROW(m.LoadVisible({0, 0, 40, 10}));
  // Reload makes the manager try the failed item again, so the same error comes out a second time.
  m.Reload = true;
  EXPECT_THROW(m.LoadVisible({0, 0, 40, 10}), std::runtime_error);
}

TEST(ImageLoaderManager, SingleThreadedStepsShareThreadsAndAllEndBeforeTheCallReturns) {
  TImageLoaderManager m;
  m.SetSynchronousThreadCount(3);
  std::mutex lock;
  std::condition_variable entered;
  std::set<std::thread::id> threads;
  m.OnLoadURL = [&](TThreadedImage& i) {
    {
      // Each step waits until a second thread has one too, so the work is really shared.
      std::unique_lock guard(lock);
      threads.insert(std::this_thread::get_id());
      entered.notify_all();
      // Waiting releases the lock, which lets another thread enter and add its id. The five
      // seconds keep the test from hanging if one thread gets all the steps; the size check after
      // the call then fails.
      entered.wait_for(guard, 5s, [&] { return threads.size() >= 2; });
    }
    if (i.URL().starts_with("bad"))
      throw std::runtime_error("broken " + i.URL());
    // Good steps last longer than failing ones, so a manager that returned at the first failure
    // would leave items unloaded and the count of 10 would be missed.
    std::this_thread::sleep_for(2ms);
    Picture(i);
  };
  for (int i = 0; i < 12; ++i)
    m.AddImage(i == 4 ? "bad4" : i == 9 ? "bad9" : "k" + std::to_string(i));
  Row(m);
  try {
    m.LoadVisible({0, 0, 120, 10});
    ADD_FAILURE() << "the failures must reach the caller";
  } catch (const std::runtime_error& error) {
    // "bad9" may fail earlier in time on another thread, yet the item that stands first in the
    // list decides.
    EXPECT_STREQ(error.what(), "broken bad4") << "the first failure in list order";
  }
  EXPECT_GE(threads.size(), 2u);
  EXPECT_EQ(Loaded(m), 10);
  EXPECT_TRUE(m.Item(4)->Failed());
  EXPECT_TRUE(m.Item(9)->Failed());
  EXPECT_EQ(m.Item(9)->Bitmap(), nullptr);
  EXPECT_NO_THROW(m.LoadVisible({0, 0, 120, 10})) << "failed items wait for a reload";
}

TEST(ImageLoaderManager, FreeingKeepsWhatIsNearTheView) {
  TImageLoaderManager m;
  m.OnLoadURL = [](TThreadedImage& i) { Picture(i); };
  for (const char* url : {"a", "b", "c", "d", "e", "f"})
    m.AddImage(url);
  Row(m); // cells 10 pixels wide, side by side
  m.FreeInvisibleImages = true;
  // The second view, 30 to 40, grows to 20 to 50, which covers cells 2, 3 and 4; cell 1 ends at 20
  // and is freed.
  m.KeepMargin = 10;
  m.LoadVisible({0, 0, 60, 10});
  m.LoadVisible({30, 0, 40, 10});
  EXPECT_EQ(Loaded(m), 3); // d in view, c and e beside it
  EXPECT_EQ(m.Item(0)->Bitmap(), nullptr);
  EXPECT_NE(m.Item(2)->Bitmap(), nullptr);
  EXPECT_NE(m.Item(4)->Bitmap(), nullptr);
}

TEST(ImageLoaderManager, ItemsActiveIndexHitTestAndSort) {
  TImageLoaderManager m;
  m.OnLoadURL = Picture;
  for (const char* url : {"b2", "a10", "B1", "a1", "a"})
    m.AddImage(url);
  EXPECT_EQ(m.Item(5), nullptr);
  EXPECT_EQ(m.Item(-1), nullptr);
  m.SetActiveIndex(3);
  // Index 5 equals the count, so it is one past the end; both values are ignored and 3 stays
  // active.
  for (int bad : {-1, 5})
    m.SetActiveIndex(bad);
  EXPECT_EQ(m.ActiveIndex(), 3);
  EXPECT_EQ(m.ActiveItem()->URL(), "a1");

  m.Sort();
  std::vector<std::string> urls;
  for (int i = 0; i < m.Count(); ++i)
    urls.push_back(m.Item(i)->URL());
  // Capitals come before small letters in byte order, and a text comes before a longer one that
  // starts with it.
  EXPECT_EQ(urls, (std::vector<std::string>{"B1", "a", "a1", "a10", "b2"}));

  Row(m);
  m.LoadVisible({0, 0, 20, 10}); // items 0 and 1 loaded
  // A cell shifted by its placement (1, 2): item 1 spans (11, 2)-(21, 12).
  EXPECT_EQ(m.ItemAtPos({11, 2}), 1);
  // Item 0 is shifted as well and spans (1, 2)-(11, 12), so this point belongs to it although it
  // lies in cell 1.
  EXPECT_EQ(m.ItemAtPos({10, 5}), 0);
  EXPECT_EQ(m.ItemAtPos({25, 5}), -1); // item 2 is not loaded
  // Freeing drops the pictures but keeps the items, and an item without a picture cannot be hit.
  m.FreeAll();
  EXPECT_EQ(m.ItemAtPos({11, 2}), -1);
  m.Clear();
  EXPECT_EQ(m.Count(), 0);
  EXPECT_EQ(m.ActiveItem(), nullptr);
}

TEST(ImageLoaderManager, HelperThreadsShareOnePreviewPackage) {
  quorvi::test::TempDir dir;
  std::vector<std::string> keys;
  for (int i = 0; i < 24; ++i)
    keys.push_back("12345" + std::to_string(10000 + i));
  quorvi::test::WritePreviewPackage(dir / "Preview.qrv", keys, 800, 600);
  // Declared before the manager, so it outlives the manager whose loading step refers to it.
  TPreviewFile previews(dir / "Preview.qrv");

  TImageLoaderManager m;
  m.SetSynchronousThreadCount(8);
  // The grid's loading step: the package read, the decoding and both resize steps.
  m.OnLoadURL = [&previews](TThreadedImage& item) {
    item.SetState(TLoadState::Converting);
    TRgbImage preview = previews.ReadPreviewImage(item.URL());
    TThumbnail thumb = MakeThumbnail(preview, 128, 128);
    item.SetDecoded(std::move(thumb.Image), thumb.Placement);
    item.SetState(TLoadState::Loading);
  };
  for (int i = 0; i < previews.KeyCount(); ++i)
    m.AddImage(previews.KeyAt(i));
  Row(m);
  m.LoadVisible({0, 0, 240, 10});
  ASSERT_EQ(Loaded(m), 24);
  // 800x600 fitted into 128x128 gives 128 wide and 128 * 600 / 800 = 96 high; centring leaves (128
  // - 96) / 2 = 16 above, so the picture ends at 112.
  EXPECT_EQ(m.Item(23)->Bitmap()->Width(), 128);
  EXPECT_EQ(m.Item(23)->Bitmap()->Height(), 96);
  EXPECT_EQ(m.Item(23)->Placement(), (TRect{0, 16, 128, 112}));
}
