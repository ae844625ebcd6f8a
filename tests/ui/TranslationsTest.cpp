// The windows' language: Qt's own dialogs and buttons speak Italian with Qt's catalogue
// (and the file dialog leaves room for every column); with the English catalogue our
// windows, core's texts, money and dates read English; Italian again takes it all back.
#include "ui/app/Translations.h"
#include "core/app/StudioSettings.h"
#include "core/db/Value.h"
#include "core/orders/OrderSummary.h"
#include "core/orders/OrderTexts.h"
#include "ui/app/CoreText.h"
#include "ui/app/FileDialog.h"
#include "ui/app/MsgBox.h"
#include "ui/app/RowSetModel.h"
#include "ui/app/SearchProvino.h"
#include "ui/app/WindowFormats.h"
#include "ui/customer/ConnectionMode.h"
#include "ui/customer/Informativa.h"
#include "ui/orders/OrderPromptsQt.h"

#include "LanguageScope.h"
#include "Screenshot.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <fstream>

using namespace quorvi::ui;

namespace {

// Qt's Italian catalogue and the locale last only for the test; other tests expect Qt's default.
class QtTranslations : public ::testing::Test {
protected:
  // Being a fixture member, it is set up before each test body and undone after it, also when an
  // assertion leaves the body early.
  quorvi::test::LanguageScope Italian{quorvi::app::Language::Italian};
};

// Drops the mnemonic marks, so that a caption is compared by its words whatever letter its
// shortcut uses. Each ampersand goes, not just the first.
QString Plain(QString text) {
  return text.remove(QLatin1Char('&'));
}

} // namespace

TEST_F(QtTranslations, MessageBoxButtonsReadItalian) {
  QMessageBox box(QMessageBox::Question, "Quorvi", "?", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  EXPECT_EQ(Plain(box.button(QMessageBox::Yes)->text()), QString::fromUtf8("Sì"));
  EXPECT_EQ(Plain(box.button(QMessageBox::No)->text()), "No");
  EXPECT_EQ(Plain(box.button(QMessageBox::Cancel)->text()), "Annulla");
  QDialogButtonBox buttons(QDialogButtonBox::Save | QDialogButtonBox::Close);
  EXPECT_EQ(Plain(buttons.button(QDialogButtonBox::Save)->text()), "Salva");
  EXPECT_EQ(Plain(buttons.button(QDialogButtonBox::Close)->text()), "Chiudi");
}

// The long file name competes with the other columns for width, which is what would squeeze the
// date.
TEST_F(QtTranslations, TheSaveDialogSpeaksItalianAndShowsTheDateColumnWhole) {
  quorvi::test::TempDir folder;
  // The stream is a temporary, so the file is written and closed at the end of this statement,
  // before the dialog lists the folder.
  std::ofstream(folder / "SCUOLAVERDI_ListaFoto_di_prova_con_un_nome_lungo.csv") << "0;10001;00001\r\n";
  QFileDialog dialog(nullptr, "Esporta", QString::fromStdString(folder.Path().string()));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  FitFileDialog(dialog);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // treeView, buttonBox and lookInLabel are object names inside Qt's own widget dialog; a native
  // dialog would have none of them.
  auto* details = dialog.findChild<QTreeView*>("treeView");
  ASSERT_NE(details, nullptr);
  // The file system model reads the folder in the background, so the row turns up some time after
  // the dialog is shown.
  ASSERT_TRUE(QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) == 1; }, 30000));
  // Lets events that follow the row's arrival run before the columns are measured.
  QTest::qWait(50);

  auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_NE(buttons, nullptr);
  // The lambda is called on the spot, so texts holds the captions and not a function.
  const auto texts = [&] {
    QStringList all;
    for (QAbstractButton* button : buttons->buttons())
      all << Plain(button->text());
    return all;
  }();
  EXPECT_TRUE(texts.contains("Salva")) << texts.join(',').toStdString();
  EXPECT_TRUE(texts.contains("Annulla")) << texts.join(',').toStdString();
  EXPECT_EQ(Plain(dialog.findChild<QLabel*>("lookInLabel")->text()), "Cerca in:");

  // Every column is as wide as its title and contents want, and all fit in the view.
  QHeaderView* header = details->header();
  // Starts at 1 because column 0 holds the file name, the one column allowed to be narrower than
  // its contents.
  for (int column = 1; column < header->count(); ++column)
    EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
  // The file system model puts the modification date in its last column.
  const int dateColumn = header->count() - 1;
  const QString date = details->model()->index(0, dateColumn, details->rootIndex()).data().toString();
  ASSERT_FALSE(date.isEmpty());
  // Strictly wider than the bare text, since a cell also needs some margin around it.
  EXPECT_GT(header->sectionSize(dateColumn), details->fontMetrics().horizontalAdvance(date)) << date.toStdString();
  // The columns together stay within the view, so the date is reached without scrolling sideways.
  EXPECT_LE(header->length(), details->viewport()->width());
  quorvi::test::SaveScreenshot(dialog, "file-dialog-italian");
}

// The texts a few windows show, core's included, in the language loaded last.
struct WindowTexts {
  QString ConnectionTitle, ConnectionOk, Passive, SearchTitle, SearchButton, PrivacyTitle, BoxYes, Ready, Composed;
  QString Pattern, Book, Money, Euro, Negative, Date, Yes;
};

// Builds each window anew, so its captions come from the catalogue loaded at that moment. Call it
// again after a language switch; texts read earlier do not change.
WindowTexts ReadWindows() {
  WindowTexts texts;
  TForm_ConnectionMode connection("Studio", true);
  texts.ConnectionTitle = connection.windowTitle();
  texts.ConnectionOk = connection.OkButton()->text();
  texts.Passive = connection.PassivaButton()->text();
  TForm_SearchProvino search;
  texts.SearchTitle = search.windowTitle();
  texts.SearchButton = search.TrovaButton()->text();
  TForm_Informativa privacy(quorvi::app::StudioSettings{});
  texts.PrivacyTitle = privacy.windowTitle();
  TForm_MsgBox box;
  texts.BoxYes = box.findChild<QPushButton*>("btnSi")->text();
  texts.Ready = CoreText(quorvi::orders::texts::kReady);
  // A sentence already put together has no entry in the catalogue, so it is expected to come back
  // unchanged in either language.
  texts.Composed = CoreText(std::string("Mancano 3 foto"));
  // The pattern is looked up first and the values are put in afterwards, so one entry serves
  // whatever photo and service are named.
  texts.Pattern = CoreText(quorvi::orders::texts::kPhotoAlreadyInList, {"12", "SRV01"});
  const TOrderPromptsQt prompts;
  // 3 photos of 20 leave 17 missing, and false stands for the absent cover, so the text has all
  // three of its lines.
  texts.Book = QString::fromStdString(quorvi::orders::PhotoBookReadiness(3, 20, false, &prompts).Text);
  texts.Money = MoneyText(1234.5);
  texts.Euro = EuroText(1234.5);
  // Rounds to two decimals, -3.00, and shows that the minus goes before the euro sign.
  texts.Negative = EuroText(-3.004);
  texts.Date = DateText(2026, 3, 5);
  // A stored 1 in a Boolean column is shown as a word, so it has to follow the language as well.
  texts.Yes = CellText(quorvi::db::Value(int64_t{1}), ColumnKind::Boolean);
  return texts;
}

// The fixture has already loaded Italian, so this goes from Italian to English and back. The
// second half would catch an English catalogue or locale left in place.
TEST_F(QtTranslations, EnglishWindowsReadEnglishAndItalianTakesThemBack) {
  ASSERT_TRUE(LoadTranslations(*qApp, quorvi::app::Language::English));
  EXPECT_EQ(WindowLanguage(), quorvi::app::Language::English);
  EXPECT_EQ(QLocale().language(), QLocale::English);
  const WindowTexts english = ReadWindows();
  EXPECT_EQ(english.ConnectionTitle, "Server Settings");
  EXPECT_EQ(english.ConnectionOk, "OK");
  EXPECT_EQ(english.Passive, "Passive");
  EXPECT_EQ(english.SearchTitle, "Find");
  EXPECT_EQ(english.SearchButton, "Find");
  EXPECT_EQ(english.PrivacyTitle, "Privacy notice");
  // Read without Plain, so the mnemonic mark is part of what is compared.
  EXPECT_EQ(english.BoxYes, "&Yes");
  EXPECT_EQ(english.Ready, "Ready");
  EXPECT_EQ(english.Composed, "Mancano 3 foto"); // composed by core: not in the catalogue
  EXPECT_EQ(english.Pattern, "Photo 12 of service SRV01 is already in the list!");
  EXPECT_EQ(english.Book, "Photo book of 20 photos\n17 still missing\nCover photo missing");
  EXPECT_EQ(english.Money, "1,234.50");
  EXPECT_EQ(english.Euro, QString::fromUtf8("€1,234.50"));
  EXPECT_EQ(english.Negative, QString::fromUtf8("-€3.00"));
  // Compared with the locale's own short format, because the order of day and month differs
  // between English-speaking countries.
  EXPECT_EQ(english.Date, QLocale().toString(QDate(2026, 3, 5), QLocale::ShortFormat));
  EXPECT_EQ(english.Yes, "Yes");
  // Qt's own buttons speak English too: its Italian catalogue is gone.
  QMessageBox question(QMessageBox::Question, "Quorvi", "?", QMessageBox::Yes | QMessageBox::Cancel);
  EXPECT_EQ(Plain(question.button(QMessageBox::Cancel)->text()), "Cancel");

  ASSERT_TRUE(LoadTranslations(*qApp, quorvi::app::Language::Italian));
  EXPECT_EQ(QLocale().language(), QLocale::Italian);
  const WindowTexts italian = ReadWindows();
  EXPECT_EQ(italian.ConnectionTitle, "Impostazioni Server");
  EXPECT_EQ(italian.ConnectionOk, "Ok");
  EXPECT_EQ(italian.Passive, "Passiva");
  EXPECT_EQ(italian.SearchTitle, "Trova");
  EXPECT_EQ(italian.PrivacyTitle, "Informativa sulla tutela dei dati personali");
  EXPECT_EQ(italian.BoxYes, QString::fromUtf8("&Sì"));
  EXPECT_EQ(italian.Ready, "Pronto");
  EXPECT_EQ(italian.Pattern, QString::fromUtf8("La foto 12 del servizio SRV01 è già stata inserita nella lista!"));
  EXPECT_EQ(italian.Book, "Foto libro composto di 20 foto\nMancano ancora 17\nFoto di copertina mancante");
  EXPECT_EQ(italian.Money, "1.234,50");
  EXPECT_EQ(italian.Euro, QString::fromUtf8("€ 1.234,50"));
  EXPECT_EQ(italian.Negative, QString::fromUtf8("-€ 3,00"));
  EXPECT_EQ(italian.Date, "05/03/2026");
  EXPECT_EQ(italian.Yes, QString::fromUtf8("Sì"));
  QMessageBox italianQuestion(QMessageBox::Question, "Quorvi", "?", QMessageBox::Yes | QMessageBox::Cancel);
  EXPECT_EQ(Plain(italianQuestion.button(QMessageBox::Cancel)->text()), "Annulla");
}
