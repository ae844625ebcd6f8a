// The main window in the windows' language: its toolbar, title bar, single view and
// favourites panel read English under the English catalogue and Italian under Italian.
#include "ui/main/FavouritesPanel.h"
#include "ui/main/MainTitleBar.h"
#include "ui/main/MainToolbar.h"

#include "MainWindowFixture.h"
#include "ui/LanguageScope.h"
#include "ui/Screenshot.h"

#include <QPushButton>
#include <QToolButton>

namespace quorvi::test {
namespace {

// One language's expected captions, stored as UTF-8 bytes, which is why the test passes them
// through QString::fromUtf8. The rows below fill it by position, and nearly all fields have the
// same type, so a field added or moved here must be added or moved in both rows or the texts shift
// without a compile error.
struct MainTexts {
  app::Language Language;
  // Goes into both the gtest name and the screenshot's file name, so it must be unique among the
  // rows and hold nothing but letters, digits and underscores.
  const char* Name;
  const char* ViewToggle;
  const char* Large;
  const char* OpenService;
  const char* History;
  const char* Identity;
  const char* Payment;
  const char* Help;
  const char* Find;
  const char* View;
  const char* Remove;
  const char* Clear;
  const char* NewOrder;
  const char* Export;
  const char* GridName;
  const char* Bytes;
};

// The catalogue is in place before the window is made, as at the program's start.
class MainWindowLanguage : public MainWindowFixture, public ::testing::WithParamInterface<MainTexts> {
protected:
  // Built with the fixture object, before gtest calls SetUp, and it is SetUp that makes the
  // window. A window made in a constructor of the base class would come before this member.
  LanguageScope Language{GetParam().Language};
};

// EXPECT rather than ASSERT, so one run reports every caption that differs and still saves the
// screenshot.
TEST_P(MainWindowLanguage, ToolbarTitleBarSingleViewAndFavouritesSpeakTheLanguage) {
  const MainTexts& want = GetParam();
  const auto* toolbar = Window->Toolbar();
  EXPECT_EQ(toolbar->ViewToggle()->toolTip(), QString::fromUtf8(want.ViewToggle));
  EXPECT_EQ(toolbar->SizeButton(0)->text(), QString::fromUtf8(want.Large));
  EXPECT_EQ(toolbar->OpenService()->text(), QString::fromUtf8(want.OpenService));
  EXPECT_EQ(toolbar->OrderHistory()->text(), QString::fromUtf8(want.History));
  EXPECT_EQ(toolbar->ChangeIdentity()->text(), QString::fromUtf8(want.Identity));
  EXPECT_EQ(toolbar->ConfirmPayment()->accessibleName(), QString::fromUtf8(want.Payment));
  EXPECT_EQ(Window->TitleBar()->HelpButton()->text(), QString::fromUtf8(want.Help));
  EXPECT_EQ(Window->ProofPage()->SearchButton()->text(), QString::fromUtf8(want.Find));
  const auto* panel = Window->Favourites();
  EXPECT_EQ(panel->ViewButton()->text(), QString::fromUtf8(want.View));
  EXPECT_EQ(panel->RemoveButton()->text(), QString::fromUtf8(want.Remove));
  EXPECT_EQ(panel->ClearButton()->text(), QString::fromUtf8(want.Clear));
  EXPECT_EQ(panel->OrderButton()->text(), QString::fromUtf8(want.NewOrder));
  EXPECT_EQ(panel->ExportButton()->text(), QString::fromUtf8(want.Export));
  EXPECT_EQ(Window->Grid()->accessibleName(), QString::fromUtf8(want.GridName));
  // A size of 0 means the total is unknown, so the text is the byte count instead of a percentage.
  // It also shows the digit grouping: 81536 reads "81,536 bytes" in English and "81.536 byte" in
  // Italian.
  EXPECT_EQ(ui::ProofProgressText(81536, 0), QString::fromUtf8(want.Bytes));
  SaveScreenshot(*Window, QStringLiteral("main-window-") + QString::fromUtf8(want.Name));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, MainWindowLanguage,
    ::testing::Values(MainTexts{app::Language::English, "english", "Show photo", "Large thumbnails", "Open service",
                                "Order history", "Change identity", "Confirm payment", "Help", "Find", "View", "Remove",
                                "Empty", "Create New Order", "Export", "Thumbnails", "81,536 bytes"},
                      MainTexts{app::Language::Italian, "italian", "Visualizza foto", "Miniature grandi",
                                "Apri servizio", "Storico ordini", "Cambia identità", "Conferma pagamento", "Aiuto",
                                "Trova", "Visualizza", "Rimuovi", "Svuota", "Crea Nuovo Ordine", "Esporta", "Miniature",
                                "81.536 byte"}),
    [](const ::testing::TestParamInfo<MainTexts>& info) { return std::string(info.param.Name); });

} // namespace
} // namespace quorvi::test
