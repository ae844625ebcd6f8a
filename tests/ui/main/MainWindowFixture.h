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
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace quorvi::test {

class MainWindowFixture : public CustomerServers {
protected:
  void SetUp() override {
    CustomerServers::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenSchoolPortraits());
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
  }
  void TearDown() override { Servers->ResetSwitches(); }

  // A session and a window on the data folder, with the first service chosen and shown.
  void OpenWindow() {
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

  // The next service window picks the service with that code, activating it first when
  // it is not listed yet.
  void ChooseServiceWhenAsked(const QString& code) {
    WhenShown<ui::TForm_SelectServizio>(Watcher, [code](ui::TForm_SelectServizio& w) {
      auto row = [&w, &code] {
        for (int r = 0; r < w.StringGrid()->rowCount(); ++r)
          if (w.StringGrid()->item(r, 2)->text() == code)
            return r;
        return -1;
      };
      if (row() < 0) {
        QTest::keyClicks(w.Edit1(), code);
        QTest::mouseClick(w.ActivateButton(), Qt::LeftButton);
      }
      ASSERT_GE(row(), 0);
      w.StringGrid()->selectRow(row());
      QTest::mouseClick(w.SelectButton(), Qt::LeftButton);
    });
  }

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
