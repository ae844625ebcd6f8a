/*
 * Checks how the proof view scales a picture, steps through a package and reports its choices. The
 * ProvinoView fixture opens a package of four proofs, one of them without an image, and the tests
 * move by keys, Next, Prior or GotoNumero. Each accepted move makes the proof current and emits
 * OnSelectItem before the image is read, so the owner can act in between. While that signal is
 * being handled, further moves are refused. The last tests set packages directly, including lists
 * read ahead on another thread.
 */
#include "ui/viewer/ProvinoControl.h"

#include "DemoPackages.h"
#include "Screenshot.h"
#include "support/TempDir.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>

using namespace quorvi::ui;
using quorvi::viewer::TInfoProvino;

TEST(ProvinoFit, ReducesAndEnlargesKeepingProportions) {
  // The tighter side sets the scale: 529 / 1200 gives a width of 705.3, rounded to 705. Of the 151
  // pixels left over, half rounded down, 75, lies to the left.
  const TProvinoFit large = FitProvino(1600, 1200, 856, 529);
  EXPECT_EQ(large.Size, QSize(705, 529));
  EXPECT_EQ(large.At, QPoint(75, 2));
  // Smaller pictures are enlarged by the same rule: 300 * 529 / 200 is 793.5, which rounds up to
  // 794.
  const TProvinoFit small = FitProvino(300, 200, 856, 529);
  EXPECT_EQ(small.Size, QSize(794, 529));
  const TProvinoFit tall = FitProvino(400, 1600, 856, 529);
  EXPECT_EQ(tall.Size, QSize(132, 529));
}

namespace {

class ProvinoView : public ::testing::Test {
protected:
  void SetUp() override {
    Package = Dir / "00042Provini.qrv";
    // Proofs 1 to 4, with images stored for 1, 2 and 4 only; the gap at 3 is what the arrow test
    // relies on.
    quorvi::test::MakeProofPackage(Package, 4, {1, 2, 4});
    View.resize(860, 533);
    View.SetProviniFile(QString::fromStdString(Package.string()));
    View.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
  }
  // Declared before View so that it is destroyed after it: the folder outlives the control that
  // has the package open.
  quorvi::test::TempDir Dir;
  std::filesystem::path Package;
  TProvinoControl View;
};

} // namespace

TEST_F(ProvinoView, ReadsSortedAndStartsWithoutCurrentProof) {
  EXPECT_EQ(View.CountProvini(), 4);
  EXPECT_EQ(View.Manager().Item(0)->Numero(), "00001");
  EXPECT_EQ(View.Manager().CurrentIndex(), -1);
  QTest::keyClick(&View, Qt::Key_Right); // nothing to step from
  EXPECT_EQ(View.Manager().CurrentIndex(), -1);
  EXPECT_TRUE(View.Picture().isNull());
}

TEST_F(ProvinoView, GotoNumeroSelectsBeforeTheImageIsRead) {
  QSignalSpy selected(&View, &TProvinoControl::OnSelectItem);
  // Starts as true so that the check below also fails if the signal never reaches the handler.
  bool imageWhenSelected = true;
  QObject::connect(&View, &TProvinoControl::OnSelectItem,
                   [&](TInfoProvino*) { imageWhenSelected = !View.Picture().isNull(); });
  EXPECT_TRUE(View.GotoNumero("00002"));
  ASSERT_EQ(selected.count(), 1);
  EXPECT_FALSE(imageWhenSelected);
  EXPECT_EQ(View.Picture().size(), QSize(1600, 1200));
  // An unknown number changes nothing: the current proof stays and no signal is emitted.
  EXPECT_FALSE(View.GotoNumero("00099"));
  EXPECT_EQ(View.Manager().Current()->Numero(), "00002");
  EXPECT_EQ(selected.count(), 1);
  quorvi::test::SaveScreenshot(View, "provino");
}

// The owner's fetch lets events run: a search or a toggle reaching the view then must not
// change the proof whose image it is about to store.
TEST_F(ProvinoView, AGotoWhileTheOwnerHandlesAMoveIsRefused) {
  // Done before the handler is connected, so that only the moves under test run it.
  ASSERT_TRUE(View.GotoNumero("00001"));
  bool refused = false;
  QObject::connect(&View, &TProvinoControl::OnSelectItem, [&](TInfoProvino* item) {
    refused = !View.GotoNumero("00004");
    EXPECT_EQ(View.Manager().Current(), item);
  });
  View.Next();
  EXPECT_TRUE(refused);
  EXPECT_EQ(View.Manager().Current()->Numero(), "00002");
  // Cleared so that the second half proves the refusal again, this time inside a GotoNumero and
  // not a Next.
  refused = false;
  EXPECT_TRUE(View.GotoNumero("00003"));
  EXPECT_TRUE(refused);
  EXPECT_EQ(View.Manager().Current()->Numero(), "00003");
}

TEST_F(ProvinoView, ArrowsStopAtTheEndsAndKeepThePictureOfProofsWithoutImage) {
  // Index 1. Two Rights reach 2 and 3 and the third has nowhere to go, which makes two signals. Of
  // the four Priors three move, to 2, 1 and 0, so the total is five.
  ASSERT_TRUE(View.GotoNumero("00002"));
  QSignalSpy selected(&View, &TProvinoControl::OnSelectItem);
  const QImage second = View.Picture();
  QTest::keyClick(&View, Qt::Key_Right); // 00003 has no stored image
  EXPECT_EQ(View.Manager().CurrentIndex(), 2);
  EXPECT_EQ(View.Picture(), second);
  QTest::keyClick(&View, Qt::Key_Right);
  EXPECT_EQ(View.Manager().CurrentIndex(), 3);
  QTest::keyClick(&View, Qt::Key_Right); // the last proof: no change, no event
  EXPECT_EQ(View.Manager().CurrentIndex(), 3);
  EXPECT_EQ(selected.count(), 2);
  View.Prior();
  View.Prior();
  View.Prior();
  View.Prior();
  EXPECT_EQ(View.Manager().CurrentIndex(), 0);
  EXPECT_EQ(selected.count(), 5);
}

TEST_F(ProvinoView, AStepWhileTheOwnerHandlesOneIsIgnored) {
  ASSERT_TRUE(View.GotoNumero("00001"));
  int nested = 0;
  QObject::connect(&View, &TProvinoControl::OnSelectItem, [&](TInfoProvino*) {
    ++nested;
    // If this nested step were accepted, each signal would cause another and the view would run on
    // to the last proof; instead it stays at index 1.
    View.Next(); // as a download pumping events would let a key through
  });
  View.Next();
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(View.Manager().CurrentIndex(), 1);
}

TEST_F(ProvinoView, EscapeAsksToCancelTheFetchOfTheProof) {
  QSignalSpy cancel(&View, &TProvinoControl::CancelRequested);
  QTest::keyClick(&View, Qt::Key_Escape);
  EXPECT_EQ(cancel.count(), 1);
}

TEST(ProvinoControl, PackageWithoutDescriptors) {
  quorvi::test::TempDir dir;
  const auto path = dir / "00001Provini.qrv";
  { quorvi::files::TDataFile empty(path); }
  TProvinoControl view;
  view.SetProviniFile(QString::fromStdString(path.string()));
  EXPECT_EQ(view.CountProvini(), 0);
  // An empty name reads back as "none", the word that stands for no package.
  view.SetProviniFile("");
  EXPECT_EQ(view.ProviniFile(), "none");
}

TEST(ProvinoControl, AProofListReadAheadIsTheOneOfThePackageSetAfterIt) {
  quorvi::test::TempDir dir;
  const auto first = dir / "00001Provini.qrv";
  const auto second = dir / "00002Provini.qrv";
  const auto missing = dir / "00003Provini.qrv";
  const auto damaged = dir / "00004Provini.qrv";
  // Different lengths, 3 and 5, so that the count alone tells which package a list came from.
  quorvi::test::MakeProofPackage(first, 3, {});
  quorvi::test::MakeProofPackage(second, 5, {});
  // 200 bytes of plain text where a package should be, to make the reading itself fail.
  std::ofstream(damaged, std::ios::binary) << std::string(200, 'x');
  const auto text = [](const std::filesystem::path& p) { return QString::fromStdString(p.string()); };

  TProvinoControl view;
  view.PrefetchProviniFile(text(first));
  view.SetProviniFile(text(first));
  EXPECT_EQ(view.CountProvini(), 3);

  view.PrefetchProviniFile(text(first));
  view.SetProviniFile(text(second));
  EXPECT_EQ(view.CountProvini(), 5) << "a list read ahead for another package is not taken";

  view.PrefetchProviniFile(text(missing));
  EXPECT_FALSE(std::filesystem::exists(missing)) << "reading ahead creates no package";
  view.SetProviniFile(text(first));
  EXPECT_EQ(view.CountProvini(), 3);

  view.PrefetchProviniFile(text(damaged));
  view.SetProviniFile(text(damaged));
  EXPECT_EQ(view.CountProvini(), 0);
  EXPECT_FALSE(view.Note().isEmpty()) << "the damage found on the other thread is shown";
}
