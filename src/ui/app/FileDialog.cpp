#include "ui/app/FileDialog.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace quorvi::ui {

namespace {

constexpr int kWidth = 880;
constexpr int kHeight = 520;

} // namespace

void FitFileDialog(QFileDialog& dialog) {
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.resize(std::max(dialog.width(), kWidth), std::max(dialog.height(), kHeight));
  // The name takes what the size, type and date leave; those fit their contents.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    for (int column = 1; column < header->count(); ++column)
      header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
  }
}

} // namespace quorvi::ui
