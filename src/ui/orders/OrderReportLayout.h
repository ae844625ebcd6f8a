#pragma once
// The order report's layout, read from its definition (OrderReport.json among the
// program's resources): page, colours, the formats of the variables, the page header's
// cells and boxes, the sections with their columns and photo grids, the summary and the
// page footer. Texts hold variables as "[Name]".
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace quorvi::ui {

struct ReportColumn {
  QString Caption, Field, Format;
  double Width = 0; // percent of the line
  Qt::Alignment Align = Qt::AlignLeft;
};

// A text of a section's title bar; placed under the column of field Under, or after the
// title when Under is empty.
struct ReportTotal {
  QString Text, Under;
};

struct ReportHeaderCell {
  QString Caption, Value;
  double Width = 0;
};

struct ReportBox {
  QString Caption;
  QStringList Lines;
  int Row = 0;
  double Width = 0;
  double FontSize = 0;     // 0: the page's
  QList<int> ShownInModes; // empty: every mode
  QList<int> CaptionHiddenInModes;
};

// Per-service photo grids: the service in bold, then its numbers, 6 characters each.
struct ReportGrid {
  QString Table, Service, Photos;
  double Width = 0; // of the service's cell
};

struct ReportSection {
  QString Title, Table;
  QList<ReportTotal> Totals;
  QList<ReportColumn> Columns;
  std::optional<ReportGrid> Grid;
  // The column whose cells also show the print as it comes out (prints of a sized
  // format); empty for none.
  QString FramedIn;
};

struct ReportLayout {
  double Margin = 21, FontSize = 9, Padding = 2, Gap = 6;
  QString Font;
  QColor TitleCell, TitleText, SectionBar, Total, Frame, Rule;
  QMap<QString, QString> Formats; // variable -> "money", "date", "integer"
  QList<ReportHeaderCell> HeaderCells;
  QList<ReportBox> Boxes;
  QList<ReportSection> Sections;
  QString SummaryCaption, SummaryValue, SummaryNote;
  double SummaryFontSize = 11, SummaryWidth = 40;
  // The bank-transfer payment code after the summary: the code, then its caption beside.
  QString PaymentCodeCaption;
  double PaymentCodeSize = 85; // points, quiet zone included
  QString Footer;
};

// Reads a definition; std::runtime_error names what is wrong with it.
ReportLayout ParseReportLayout(const QByteArray& json);
// The program's own definition, read once.
const ReportLayout& OrderReportLayout();

} // namespace quorvi::ui
