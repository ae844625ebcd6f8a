// The order window, the format selection window and the sending window on every
// desktop (light and dark, larger fonts, 200 %, English) and by keyboard alone: names for
// screen readers, captions that read, texts that fit, and the keys of each window.
#include "core/orders/OrderTexts.h"
#include "ui/app/Aiuto.h"
#include "ui/app/RowSetGrid.h"
#include "ui/orders/MailSendDialog.h"
#include "ui/orders/OrderColumn.h"
#include "ui/orders/OrderPage.h"
#include "ui/orders/OrderWindow.h"
#include "ui/orders/SelectFotoLibro.h"
#include "ui/viewer/FavouritesGrid.h"
#include "ui/viewer/PictureBox.h"

#include "../LanguageScope.h"
#include "../Screenshot.h"
#include "../WindowChecks.h"
#include "../WindowWatcher.h"
#include "DemoListsFixture.h"
#include "ui/KeyboardInput.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionGroupBox>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace quorvi::ui {
namespace {

using quorvi::test::Key;

namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 760;

// The window has the focus, the keys go to it.
void FocusIn(QWidget& window) {
  window.activateWindow();
  EXPECT_TRUE(QTest::qWaitFor(
      [&window] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == &window; }, 5000));
}

// F1 in `window` shows the quick guide, which Escape closes; the keys go back to `window`.
void ExpectF1ShowsTheGuide(test::WindowWatcher& watcher, QWidget& window) {
  bool guide = false;
  test::WhenShown<TForm_Aiuto>(watcher, [&guide](TForm_Aiuto& aiuto) {
    guide = true;
    FocusIn(aiuto);
    Key(Qt::Key_Escape);
    if (aiuto.isVisible())
      aiuto.close();
  });
  Key(Qt::Key_F1);
  EXPECT_TRUE(guide);
  EXPECT_TRUE(window.isVisible());
  FocusIn(window);
}

bool Scaled200() {
  return qEnvironmentVariable("QT_SCALE_FACTOR") == QStringLiteral("2");
}

// The titles of framed panels read too: the general checks look at labels and buttons.
void ExpectReadablePanelTitles(QWidget& window, const char* view) {
  const QImage grabbed = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage picture = grabbed.size() == window.size() ? grabbed : grabbed.scaled(window.size());
  for (QGroupBox* panel : window.findChildren<QGroupBox*>()) {
    if (!panel->isVisible() || !panel->isEnabled() || panel->title().isEmpty())
      continue;
    QStyleOptionGroupBox option;
    option.initFrom(panel);
    option.text = panel->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label = panel->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, panel);
    const QRect area = QRect(panel->mapTo(&window, label.topLeft()), label.size()).intersected(picture.rect());
    EXPECT_GE(test::CaptionContrast(picture, area), 4.5) << view << ": \"" << panel->title().toStdString() << "\"";
  }
}

void ExpectFitForEveryone(QWidget& window, const char* view) {
  test::ExpectUsableByEveryone(window, view);
  ExpectReadablePanelTitles(window, view);
}

// What a path of the focus went through, readable in a failure.
std::vector<std::string> Names(const std::vector<QWidget*>& widgets) {
  std::vector<std::string> names;
  for (QWidget* widget : widgets)
    names.push_back(widget
                        ? std::string(widget->metaObject()->className()) + " " + widget->accessibleName().toStdString()
                        : "none");
  return names;
}

// The controls Tab must reach: shown, enabled, taking focus by Tab, not the inner part of
// another control; of a group of choices the chosen one (arrows go to the others).
std::set<QWidget*> TabTargets(QWidget& window) {
  std::set<QWidget*> targets;
  for (QWidget* widget : window.findChildren<QWidget*>())
    if (widget->isVisibleTo(&window) && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) &&
        !widget->focusProxy() && !qobject_cast<QAbstractItemView*>(widget->parentWidget()) &&
        !(qobject_cast<QRadioButton*>(widget) && !static_cast<QRadioButton*>(widget)->isChecked()))
      targets.insert(widget);
  return targets;
}

// The order window over the demo studio's price lists, on a new order with a print, a
// photo book and an accessory.
class OrderAccess : public test::DemoListsFixture {
protected:
  void SetUp() override {
    DemoListsFixture::SetUp();
    AddFavourites(4);
    watcher.AnswerMessages({});
  }

  // Picks the first format whenever the selection window opens.
  void PickFirstFormats() {
    watcher.On<TForm_SelectFotoLibro>([](TForm_SelectFotoLibro& selection) {
      QTimer::singleShot(0, &selection, [&selection] {
        selection.List()->setCurrentCell(0, 0);
        selection.SelezionaButton()->click();
      });
    });
  }

  TForm_Ordini& ShowOrder() {
    window = std::make_unique<TForm_Ordini>(*module, ctx);
    window->OpenOrder(-1, kWidth, kHeight);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
    return *window;
  }

  // The window with rows on its pages, on the prints page.
  TForm_Ordini& ShowFilledOrder() {
    TForm_Ordini& shown = ShowOrder();
    if (!itemsAdded_) {
      PickFirstFormats();
      itemsAdded_ = true;
    }
    shown.Editor().Prints().AddCurrentFavourite(orders::PrintKind::Prints);
    shown.Editor().Prints().Save(orders::PrintKind::Prints);
    shown.Editor().Book().ChooseModel();
    shown.Editor().Book().AddCurrentFavourite();
    shown.Editor().Accessories().AddHighlighted();
    shown.ShowPage(orders::kPagePrints);
    // The selection windows had the focus for a while.
    shown.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
    return shown;
  }

  // Every page of the window the order offers passes the checks.
  void CheckEveryPage(TForm_Ordini& shown, const std::string& view) {
    for (int page = 0; page < TForm_Ordini::kPages; ++page) {
      if (!shown.Tab(page)->isVisible())
        continue;
      QTest::mouseClick(shown.Tab(page), Qt::LeftButton);
      ASSERT_EQ(shown.CurrentPage(), page);
      const std::string where = view + ", " + shown.Tab(page)->text().toStdString();
      ExpectFitForEveryone(shown, where.c_str());
    }
  }

  test::WindowWatcher watcher;
  std::unique_ptr<TForm_Ordini> window;
  bool itemsAdded_ = false;
};

TEST_F(OrderAccess, OrderWindowOnEveryDesktop) {
  test::OnEveryDesktop([this]() -> TForm_Ordini& { return ShowFilledOrder(); },
                       [this](TForm_Ordini& shown, const char* view) {
                         // The 200 % run keeps its own picture and leaves the others.
                         const std::string name = view + std::string(Scaled200() ? ", 200 %" : "");
                         if (name == "dark")
                           test::SaveScreenshot(shown, "order-window-dark");
                         if (name == "light, font 1.5x")
                           test::SaveScreenshot(shown, "order-window-font150");
                         if (name == "light, 200 %")
                           test::SaveScreenshot(shown, "order-window-200");
                         CheckEveryPage(shown, name);
                         window.reset();
                       });
}

TEST_F(OrderAccess, OrderWindowInEnglishOnEveryDesktop) {
  const test::LanguageScope english(app::Language::English);
  test::OnEveryDesktop([this]() -> TForm_Ordini& { return ShowFilledOrder(); },
                       [this](TForm_Ordini& shown, const char* view) {
                         if (std::string(view) == "light" && !Scaled200())
                           test::SaveScreenshot(shown, "order-window-english");
                         EXPECT_EQ(shown.Tab(orders::kPageSummary)->text(), "Order summary");
                         CheckEveryPage(shown, std::string("English, ") + view);
                         window.reset();
                       });
}

// A screen reader hears the page tabs as tabs in a list of tabs, named, the current one
// selected.
TEST_F(OrderAccess, PageTabsAreTabsToAScreenReader) {
  TForm_Ordini& shown = ShowOrder();
  for (int page = 0; page < TForm_Ordini::kPages; ++page) {
    QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(shown.Tab(page));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->role(), QAccessible::PageTab) << page;
    EXPECT_EQ(tab->text(QAccessible::Name), shown.Tab(page)->text()) << page;
    EXPECT_EQ(static_cast<bool>(tab->state().selected), page == shown.CurrentPage()) << page;
    EXPECT_FALSE(tab->state().checkable) << page;
  }
  QAccessibleInterface* strip = QAccessible::queryAccessibleInterface(shown.Tab(0)->parentWidget());
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->role(), QAccessible::PageTabList);
  EXPECT_FALSE(strip->text(QAccessible::Name).isEmpty());

  // The tab's press action shows its page, as a click does.
  QAccessibleInterface* summary = QAccessible::queryAccessibleInterface(shown.Tab(orders::kPageSummary));
  ASSERT_NE(summary->actionInterface(), nullptr);
  summary->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(shown.CurrentPage(), orders::kPageSummary);
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(shown.Tab(orders::kPageSummary))->state().selected);
}

// The window opens with the focus on the tab of its page; arrows, Home and End go from
// tab to tab, Ctrl+PageDown and Ctrl+PageUp from anywhere, skipping the tabs not offered.
TEST_F(OrderAccess, TabsByArrowsAndCtrlPageKeys) {
  TForm_Ordini& shown = ShowOrder();
  std::vector<int> offered;
  for (int page = 0; page < TForm_Ordini::kPages; ++page)
    if (shown.Tab(page)->isVisible())
      offered.push_back(page);
  ASSERT_GE(offered.size(), 3u);
  const auto position = [&] {
    return std::find(offered.begin(), offered.end(), shown.CurrentPage()) - offered.begin();
  };
  EXPECT_EQ(QApplication::focusWidget(), shown.Tab(shown.CurrentPage()));

  const auto start = position();
  Key(Qt::Key_Right);
  EXPECT_EQ(position(), start + 1);
  EXPECT_EQ(QApplication::focusWidget(), shown.Tab(shown.CurrentPage()));
  Key(Qt::Key_Left);
  EXPECT_EQ(position(), start);
  Key(Qt::Key_End);
  EXPECT_EQ(shown.CurrentPage(), offered.back());
  Key(Qt::Key_Right);
  EXPECT_EQ(shown.CurrentPage(), offered.back()) << "the last tab stays";
  Key(Qt::Key_Home);
  EXPECT_EQ(shown.CurrentPage(), offered.front());

  // From inside a page too.
  shown.Column()->Grid()->setFocus();
  Key(Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(shown.CurrentPage(), offered[1]);
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(shown.CurrentPage(), offered[0]);
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_EQ(shown.CurrentPage(), offered.back()) << "round to the last";
}

// Tab follows the window: the header, the favourites, the tabs, then the page, and comes
// round; every control of every page is reached and has a name.
TEST_F(OrderAccess, TabReachesEveryControlOfEveryPageInLayoutOrder) {
  TForm_Ordini& shown = ShowFilledOrder();
  shown.HelpButton()->setFocus();
  std::vector<QWidget*> path{shown.HelpButton()};
  for (int i = 0; i < 6; ++i) {
    Key(Qt::Key_Tab);
    path.push_back(QApplication::focusWidget());
  }
  const std::vector<QWidget*> expected = {shown.HelpButton(),
                                          shown.InfoButton(),
                                          shown.CloseButton(),
                                          shown.Column()->ZoomButton(),
                                          shown.Column()->Grid(),
                                          shown.Tab(orders::kPagePrints),
                                          shown.Tab(orders::kPagePhotoBook)};
  EXPECT_EQ(Names(path), Names(expected));

  for (int page = 0; page < TForm_Ordini::kPages; ++page) {
    if (!shown.Tab(page)->isVisible())
      continue;
    shown.ShowPage(page);
    const std::set<QWidget*> targets = TabTargets(shown);
    std::set<QWidget*> seen;
    for (size_t i = 0; i < targets.size() * 2; ++i) {
      Key(Qt::Key_Tab);
      seen.insert(QApplication::focusWidget());
    }
    for (QWidget* target : targets) {
      EXPECT_TRUE(seen.count(target)) << page << ": " << target->metaObject()->className() << " "
                                      << target->accessibleName().toStdString() << " not reached";
      EXPECT_FALSE(target->accessibleName().isEmpty()) << page << ": " << target->metaObject()->className();
    }
    Key(Qt::Key_Backtab);
    EXPECT_NE(QApplication::focusWidget(), nullptr);
  }

  // The copies of a print go less, the count, more, as they stand.
  shown.ShowPage(orders::kPagePrints);
  QWidget* prints = shown.Page(orders::kPagePrints);
  const auto button = [prints](const char* text) {
    for (auto* found : prints->findChildren<QPushButton*>())
      if (found->text() == QLatin1String(text))
        return found;
    return static_cast<QPushButton*>(nullptr);
  };
  ASSERT_NE(button("Decrementa"), nullptr);
  button("Decrementa")->setFocus();
  Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), prints->findChild<QLineEdit*>());
  Key(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), button("Incrementa"));
}

// F1 opens the quick guide; Escape closes it and then the window, Enter on a tab shows its
// page and Enter in a field presses nothing.
TEST_F(OrderAccess, F1EnterAndEscape) {
  TForm_Ordini& shown = ShowFilledOrder();
  ExpectF1ShowsTheGuide(watcher, shown);

  shown.Tab(orders::kPageSummary)->setFocus();
  Key(Qt::Key_Return);
  EXPECT_EQ(shown.CurrentPage(), orders::kPageSummary);

  shown.ShowPage(orders::kPagePrints);
  auto* copies = shown.Page(orders::kPagePrints)->findChild<QLineEdit*>();
  ASSERT_NE(copies, nullptr);
  copies->setFocus();
  Key(Qt::Key_Return);
  EXPECT_TRUE(shown.isVisible());
  EXPECT_EQ(shown.CurrentPage(), orders::kPagePrints);

  Key(Qt::Key_Escape);
  EXPECT_FALSE(shown.isVisible());
  EXPECT_EQ(shown.result(), mrCancel);
}

// The format selection window over the demo studio's photo books.
class SelectionAccess : public OrderAccess {
protected:
  void SetUp() override {
    OrderAccess::SetUp();
    Open();
  }
  orders::FormatSelection PhotoBooks() {
    return orders::FormatSelection(*module, ctx,
                                   {orders::SelectionMode::PhotoBooks, editor->OrderCode(), -1, "", "", nullptr});
  }
};

TEST_F(SelectionAccess, FormatSelectionOnEveryDesktop) {
  orders::FormatSelection selection = PhotoBooks();
  std::unique_ptr<TForm_SelectFotoLibro> form;
  test::OnEveryDesktop(
      [&]() -> TForm_SelectFotoLibro& {
        form = std::make_unique<TForm_SelectFotoLibro>(selection);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        return *form;
      },
      [&](TForm_SelectFotoLibro& shown, const char* view) {
        const std::string name = view;
        if (name == "dark")
          test::SaveScreenshot(shown, "format-selection-dark");
        if (name == "light, font 1.5x")
          test::SaveScreenshot(shown, "format-selection-font150");
        ExpectFitForEveryone(shown, view);
        form.reset();
      });
}

// The list has the focus; arrows, Home and End move it, Enter selects and closes, Escape
// gives up; Tab goes list, picture, Seleziona, Annulla.
TEST_F(SelectionAccess, FormatSelectionByKeyboard) {
  orders::FormatSelection selection = PhotoBooks();
  bool checked = false;
  test::WhenShown<TForm_SelectFotoLibro>(watcher, [&](TForm_SelectFotoLibro& shown) {
    checked = true;
    shown.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
    EXPECT_EQ(QApplication::focusWidget(), shown.List());
    Key(Qt::Key_End);
    EXPECT_EQ(shown.List()->currentRow(), shown.List()->rowCount() - 1);
    Key(Qt::Key_Home);
    EXPECT_EQ(shown.List()->currentRow(), 0);
    Key(Qt::Key_Down);
    EXPECT_EQ(shown.List()->currentRow(), 1);
    std::vector<QWidget*> path;
    for (int i = 0; i < 4; ++i) {
      Key(Qt::Key_Tab);
      path.push_back(QApplication::focusWidget());
    }
    EXPECT_EQ(path,
              (std::vector<QWidget*>{shown.Preview(), shown.SelezionaButton(), shown.AnnullaButton(), shown.List()}));
    Key(Qt::Key_Return);
    if (shown.isVisible()) {
      ADD_FAILURE() << "Enter did not select";
      shown.reject();
    }
  });
  EXPECT_TRUE(SelectFormatWindow(selection, nullptr));
  EXPECT_TRUE(checked);

  // F1 shows the guide over it; Escape closes the guide, then gives the choice up.
  orders::FormatSelection again = PhotoBooks();
  test::WhenShown<TForm_SelectFotoLibro>(watcher, [&](TForm_SelectFotoLibro& shown) {
    shown.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&shown));
    ExpectF1ShowsTheGuide(watcher, shown);
    Key(Qt::Key_Escape);
    if (shown.isVisible())
      shown.reject();
  });
  EXPECT_FALSE(SelectFormatWindow(again, nullptr, &ctx));
}

// The sending window while a send waits for it: named, readable, fitting; Escape gives
// the send up as Annulla does, Enter does not close it.
TEST(MailSendAccess, SendingWindowOnEveryDesktopAndEscapeStopsTheSend) {
  test::WindowWatcher watcher;
  test::OnEveryDesktop(
      [] { return 0; },
      [&](int, const char* view) {
        bool seen = false;
        watcher.On<QDialog>([&](QDialog& dialog) {
          if (dialog.objectName() != QStringLiteral("MailSendDialog") || seen)
            return;
          seen = true;
          QTimer::singleShot(0, &dialog, [&dialog, view] {
            dialog.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            ExpectFitForEveryone(dialog, view);
            if (std::string(view) == "dark")
              test::SaveScreenshot(dialog, "mail-send-dark");
            EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QPushButton*>(QStringLiteral("btnAnnulla")));
            Key(Qt::Key_Return);
            EXPECT_TRUE(dialog.isVisible());
            Key(Qt::Key_Escape);
          });
        });
        const auto outcome =
            RunMailSend(nullptr, orders::texts::kSendingOrder,
                        [](net::SendControl& control) {
                          for (int i = 0; i < 1000 && !control.CancelRequested(); ++i)
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                          return control.CancelRequested() ? net::SendOutcome::Cancelled : net::SendOutcome::Accepted;
                        },
                        {});
        EXPECT_TRUE(seen) << view;
        EXPECT_EQ(outcome, net::SendOutcome::Cancelled) << view;
      });
}

} // namespace
} // namespace quorvi::ui
