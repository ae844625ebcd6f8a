// Qt's own dialogs and buttons speak Italian once the program loaded Qt's catalogue, and
// the file dialog leaves room for every column.
#include "ui/app/Translations.h"
#include "ui/app/FileDialog.h"

#include "LanguageScope.h"
#include "Screenshot.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <fstream>

using namespace quorvi::ui;

namespace {

// Qt's Italian catalogue and the locale last only for the test; other tests expect Qt's default.
class QtTranslations : public ::testing::Test {
protected:
  quorvi::test::LanguageScope Italian{quorvi::app::Language::Italian};
};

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

TEST_F(QtTranslations, TheSaveDialogSpeaksItalianAndShowsTheDateColumnWhole) {
  quorvi::test::TempDir folder;
  std::ofstream(folder / "SCUOLAVERDI_ListaFoto_di_prova_con_un_nome_lungo.csv") << "0;10001;00001\r\n";
  QFileDialog dialog(nullptr, "Esporta", QString::fromStdString(folder.Path().string()));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  FitFileDialog(dialog);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* details = dialog.findChild<QTreeView*>("treeView");
  ASSERT_NE(details, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return details->model()->rowCount(details->rootIndex()) == 1; }, 30000));
  QTest::qWait(50);

  auto* buttons = dialog.findChild<QDialogButtonBox*>("buttonBox");
  ASSERT_NE(buttons, nullptr);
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
  for (int column = 1; column < header->count(); ++column)
    EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
  const int dateColumn = header->count() - 1;
  const QString date = details->model()->index(0, dateColumn, details->rootIndex()).data().toString();
  ASSERT_FALSE(date.isEmpty());
  EXPECT_GT(header->sectionSize(dateColumn), details->fontMetrics().horizontalAdvance(date)) << date.toStdString();
  EXPECT_LE(header->length(), details->viewport()->width());
  quorvi::test::SaveScreenshot(dialog, "file-dialog-italian");
}

