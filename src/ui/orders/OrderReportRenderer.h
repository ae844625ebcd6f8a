#pragma once
// Draws the order report on a paged device (QPdfWriter, QPrinter) in two passes: the
// first lays every band out on pages, so that the footer knows the page count; the
// second paints. The page header repeats on every page, a section's title bar and column
// captions repeat on every page it continues on, a section without rows is left out.
//
// Threading: the GUI thread (fonts and painters).
#include "core/orders/OrderReport.h"
#include "ui/orders/OrderReportLayout.h"

#include <QFont>
#include <QImage>
#include <QPagedPaintDevice>
#include <QString>

#include <functional>
#include <vector>

class QPainter;

namespace quorvi::ui {

class OrderReportRenderer {
public:
  OrderReportRenderer(const ReportLayout& layout, const orders::OrderReportData& data);

  // Sets the device to A4 portrait without margins of its own, lays out and paints;
  // false when the painter could not start on the device.
  bool Render(QPagedPaintDevice& device);
  int PageCount() const { return static_cast<int>(Pages_.size()); }

  // A variable as the report prints it, formatted as the layout says.
  QString Variable(const QString& name) const;
  // A text with its "[Name]" variables filled in.
  QString Fill(const QString& text) const;

private:
  struct Band {
    double Height = 0;
    int Section = -1;    // index into the layout's sections, -1 for the summary
    bool Header = false; // a section's title bar with its captions
    bool Gap = false;    // space after a section, dropped at the top of a page
    // pageTop: the band opens the page's part of its section (a grid repeats its service).
    std::function<void(double y, bool pageTop)> Paint;
  };
  struct Placed {
    const Band* Item;
    double Y;
    bool PageTop;
  };

  void Measure(QPaintDevice& device);
  void BuildBands();
  void Paginate();
  void PaintPage(int page);

  QFont Font(double size, bool bold = false) const;
  double LineHeight(const QFont& font) const;
  double TextHeight(const QFont& font, double width, const QString& text) const;
  void Text(const QRectF& rect, const QString& text, const QFont& font, Qt::Alignment align,
            const QColor& colour = Qt::black);
  void FillRect(const QRectF& rect, const QColor& colour);
  void Line(double x1, double y1, double x2, double y2, const QColor& colour, double width = 0.5);
  void FrameRect(const QRectF& rect);
  QString CellText(const orders::ReportTable& table, size_t row, const ReportColumn& column) const;
  // The print of a line of a sized format as it comes out; null without a size or a
  // stored proof.
  QImage FramedPicture(const orders::ReportTable& table, size_t row) const;
  QRectF ColumnRect(const ReportSection& section, const QString& field, double y, double height) const;

  double HeaderHeight();
  void PaintHeader();
  void AddSection(int index);
  void AddGrid(int section, const ReportGrid& grid);
  void AddPaymentCode();

  const ReportLayout& Layout_;
  const orders::OrderReportData& Data_;
  QPaintDevice* Device_ = nullptr;
  QPainter* Painter_ = nullptr;
  double Scale_ = 1; // device units per point
  double PageWidth_ = 0, PageHeight_ = 0, Left_ = 0, Width_ = 0;
  double HeaderHeight_ = 0, FooterHeight_ = 0;
  int CurrentPage_ = 0;
  std::vector<Band> Bands_;
  std::vector<std::vector<Placed>> Pages_;
};

} // namespace quorvi::ui
