#pragma once
// The main window on the school identity with its RITRATTI service open and the 24
// thumbnails listed, against the local studio servers. The windows it opens and its
// message boxes are seen through the watcher.
#include "core/customer/IdentityActivation.h"
#include "core/customer/IdentitySession.h"
#include "core/customer/ServiceDownload.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ProofPage.h"
#include "ui/services/SelectServizio.h"
#include "ui/viewer/ThumbControl.h"

#include "core/customer/CustomerFixture.h"
#include "ui/WindowWatcher.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace quorvi::test {

class MainWindowFixture : public CustomerServers {
protected:
  void SetUp() override {
    CustomerServers::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenSchoolPortraits());
    Session = std::make_unique<customer::TIdentitySession>(Context);
    Window = std::make_unique<ui::TForm_Main>(*Session);
    WhenShown<ui::TForm_SelectServizio>(Watcher, [](ui::TForm_SelectServizio& w) {
      w.StringGrid()->selectRow(0);
      QTest::mouseClick(w.SelectButton(), Qt::LeftButton);
    });
    Window->resize(1200, 800);
    Window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->Grid()->Loader().Count() == 24; }, 120000));
  }
  void TearDown() override { Servers->ResetSwitches(); }

  void Click(QAbstractButton* button) {
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
  }

  QString Counter() const { return Window->ProofPage()->Counter()->text(); }

  WindowWatcher Watcher;
  std::unique_ptr<customer::TIdentitySession> Session;
  std::unique_ptr<ui::TForm_Main> Window;
};

} // namespace quorvi::test
