/*
 * Checks where the photo window places pictures of different shapes, and that its close button
 * ends the modal call as accepted.
 */
#include "ui/viewer/ZoomFoto.h"

#include "DemoPackages.h"
#include "Screenshot.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace quorvi::ui;

TEST(ZoomFoto, PictureIsScaledAndCentredWithinTheMargin) {
  TForm_ZoomFoto form;
  form.SetPicture(quorvi::test::DemoProof(3, 1600, 1200));
  EXPECT_EQ(form.size(), QSize(600, 600));
  // The 4 pixel margin leaves 592 by 592. A 1600x1200 picture scales by 0.37 to 592x444, and half
  // of the spare 148 goes above it: 74.
  EXPECT_EQ(form.PictureRect(), QRect(4, 4 + 74, 592, 444));
  form.SetPicture(quorvi::test::DemoProof(4, 300, 400)); // enlarged
  EXPECT_EQ(form.PictureRect(), QRect(4 + 74, 4, 444, 592));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  quorvi::test::SaveScreenshot(form, "zoom-foto");
}

TEST(ZoomFoto, CloseButtonEndsTheModalCall) {
  // Queued before the modal call, which blocks until something inside its own event loop closes
  // the window.
  QTimer::singleShot(0, [] {
    auto* form = qobject_cast<TForm_ZoomFoto*>(QApplication::activeModalWidget());
    ASSERT_NE(form, nullptr);
    QTest::mouseClick(form->CloseButton(), Qt::LeftButton);
  });
  EXPECT_EQ(ShowZoomFoto(quorvi::test::DemoProof(1, 800, 600)), QDialog::Accepted);
}
