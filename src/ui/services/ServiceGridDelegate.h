#pragma once
// How the service grid of "Seleziona servizio" paints its cells: dark rows, the
// selected row grey, the code green when the service is downloaded and orange-red
// when it is not.
//
// Threading: GUI thread only.
#include <QColor>
#include <QStyledItemDelegate>

namespace quorvi::ui {

// Item data role of the code column: whether the service's preview is downloaded.
inline constexpr int kPreviewDownloadedRole = Qt::UserRole + 1;

QColor ServiceCellBackground(bool selected);
QColor ServiceCellText(int column, bool selected, bool previewDownloaded);

class TServiceGridDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

} // namespace quorvi::ui
