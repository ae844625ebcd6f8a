/*
 * Draws the order report as pages on a paged device. Render measures the device, turns sections,
 * summary and payment code into a list of bands that know their height and how to paint
 * themselves, spreads the bands over pages and paints page by page. Positions are in points and
 * become device units through Scale_ at the moment of drawing. Measure must have set Device_,
 * Scale_ and the page sizes before a text is measured. While Painter_ is null the drawing helpers
 * do nothing, which lets the same header code measure and paint.
 */
#include "ui/orders/OrderReportRenderer.h"

#include "core/db/Columns.h"
#include "core/db/OrderColumns.h"
#include "core/files/OrderNumber.h"
#include "core/orders/Money.h"
#include "core/orders/QrCode.h"
#include "ui/app/FontFinder.h"
#include "ui/orders/FramePicture.h"
#include "ui/viewer/ProofPicture.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace quorvi::ui {
namespace {

// Sets the width of a number's cell in AddGrid; the lines themselves come already broken from the
// data.
constexpr int kPhotosPerLine = 12;
// The box of a print's framed picture on its line, in points.
constexpr double kFramedWidth = 54, kFramedHeight = 36;
constexpr int kPhotoWidth = 6; // characters of one number in a grid line

QString FromStd(const std::string& text) {
  return QString::fromStdString(text);
}

// A null value prints as nothing whatever the format, and a format not known here, the empty one
// included, prints the value's text.
QString Formatted(const db::Value& value, const QString& format) {
  if (value.IsNull())
    return {};
  if (format == QLatin1String("money"))
    return FromStd(orders::FormatMoney(value.AsFloat()));
  if (format == QLatin1String("date"))
    return FromStd(files::FormatDateDMY(value.AsDateTime()));
  if (format == QLatin1String("integer"))
    return QString::number(value.AsInteger());
  return FromStd(value.AsString());
}

// The numbers of one grid line, 6 characters each.
QStringList GridNumbers(const QString& line) {
  // A line of 14 characters is cut at 0, 6 and 12 into three numbers; the last piece may be
  // shorter, and the blanks that pad a number are trimmed off.
  QStringList numbers;
  for (qsizetype at = 0; at < line.size(); at += kPhotoWidth)
    numbers << line.mid(at, kPhotoWidth).trimmed();
  return numbers;
}

} // namespace

OrderReportRenderer::OrderReportRenderer(const ReportLayout& layout, const orders::OrderReportData& data)
    : Layout_(layout), Data_(data) {}

QString OrderReportRenderer::Variable(const QString& name) const {
  const std::optional<db::Value> value = Data_.Variable(name.toStdString());
  // A name the data doesn't know gives an empty text, so its bracketed form doesn't reach the
  // paper.
  return value ? Formatted(*value, Layout_.Formats.value(name)) : QString();
}

// Replaces each "[Name]" and copies what lies between; "[]" doesn't match and stays. "Pagina
// [PAGE#] di [TOTALPAGES]" on the first of three pages becomes "Pagina 1 di 3", as CurrentPage_
// counts from 0. The page count is known only after Paginate, so a text that shows it must be
// filled while painting.
QString OrderReportRenderer::Fill(const QString& text) const {
  static const QRegularExpression variable(QStringLiteral("\\[([^\\]]+)\\]"));
  QString out;
  qsizetype done = 0;
  for (auto it = variable.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    out += text.mid(done, match.capturedStart() - done);
    const QString name = match.captured(1);
    if (name == QLatin1String("PAGE#"))
      out += QString::number(CurrentPage_ + 1);
    else if (name == QLatin1String("TOTALPAGES"))
      out += QString::number(PageCount());
    else
      out += Variable(name);
    done = match.capturedEnd();
  }
  return out + text.mid(done);
}

QFont OrderReportRenderer::Font(double size, bool bold) const {
  // Built once and shared by all renderers.
  static const TFontFinder finder;
  QFont font(finder.Find(Layout_.Font, QLatin1Char(',')));
  font.setPointSizeF(size);
  font.setBold(bold);
  return font;
}

double OrderReportRenderer::LineHeight(const QFont& font) const {
  // The metrics are in the units of Device_; dividing by Scale_ gives points.
  return QFontMetricsF(font, Device_).height() / Scale_;
}

double OrderReportRenderer::TextHeight(const QFont& font, double width, const QString& text) const {
  const QFontMetricsF metrics(font, Device_);
  // A text that fits on one line needs no text layout. An empty text also ends here and still
  // takes the height of a line.
  if (!text.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(text) <= width * Scale_)
    return metrics.height() / Scale_;
  QTextLayout layout(text, font, Device_);
  QTextOption option;
  // The same wrapping as in Text: with another mode the measured height would not fit what is
  // drawn.
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  double height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width * Scale_);
    height += line.height();
  }
  layout.endLayout();
  return std::max(height, metrics.height()) / Scale_;
}

void OrderReportRenderer::Text(const QRectF& rect, const QString& text, const QFont& font, Qt::Alignment align,
                               const QColor& colour) {
  if (!Painter_ || text.isEmpty())
    return;
  QTextOption option(align | Qt::AlignTop);
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  Painter_->setFont(font);
  Painter_->setPen(colour);
  Painter_->drawText(QRectF(rect.x() * Scale_, rect.y() * Scale_, rect.width() * Scale_, rect.height() * Scale_), text,
                     option);
}

void OrderReportRenderer::FillRect(const QRectF& rect, const QColor& colour) {
  if (Painter_)
    Painter_->fillRect(QRectF(rect.x() * Scale_, rect.y() * Scale_, rect.width() * Scale_, rect.height() * Scale_),
                       colour);
}

void OrderReportRenderer::Line(double x1, double y1, double x2, double y2, const QColor& colour, double width) {
  if (!Painter_)
    return;
  Painter_->setPen(QPen(colour, width * Scale_));
  Painter_->drawLine(QPointF(x1 * Scale_, y1 * Scale_), QPointF(x2 * Scale_, y2 * Scale_));
}

void OrderReportRenderer::FrameRect(const QRectF& rect) {
  Line(rect.left(), rect.top(), rect.right(), rect.top(), Layout_.Frame);
  Line(rect.left(), rect.bottom(), rect.right(), rect.bottom(), Layout_.Frame);
  Line(rect.left(), rect.top(), rect.left(), rect.bottom(), Layout_.Frame);
  Line(rect.right(), rect.top(), rect.right(), rect.bottom(), Layout_.Frame);
}

// The page header, painted when a painter is active; returns its height.
double OrderReportRenderer::HeaderHeight() {
  // Measure calls this without a painter to learn the height, PaintPage with one to paint. Both
  // runs must lay out alike, or the bands would not start where the header ends.
  const double pad = Layout_.Padding;
  double y = Layout_.Margin;

  // The frame of order number, date and identity: grey captions over the values.
  const QFont caption = Font(Layout_.FontSize, true), value = Font(Layout_.FontSize + 1, true);
  const double captionRow = LineHeight(caption) + 2 * pad, valueRow = LineHeight(value) + 2 * pad;
  double x = Left_;
  for (const ReportHeaderCell& cell : Layout_.HeaderCells) {
    // Widths are percent: a cell of 25 takes 138 of 553 points, the line left on A4 between
    // margins of 21.
    const double width = Width_ * cell.Width / 100;
    FillRect(QRectF(x, y, width, captionRow), Layout_.TitleCell);
    Text(QRectF(x + pad, y + pad, width - 2 * pad, captionRow), cell.Caption, caption, Qt::AlignHCenter,
         Layout_.TitleText);
    Text(QRectF(x + pad, y + captionRow + pad, width - 2 * pad, valueRow), Fill(cell.Value), value, Qt::AlignHCenter);
    // The first cell gets no divider, as its left side belongs to the frame.
    if (x > Left_)
      Line(x, y, x, y + captionRow + valueRow, Layout_.Frame);
    x += width;
  }
  FrameRect(QRectF(Left_, y, Width_, captionRow + valueRow));
  y += captionRow + valueRow + Layout_.Gap;

  // The boxes, row by row; a row is as high as its highest box.
  const QFont boxCaption = Font(Layout_.FontSize - 1, true);
  // Stays -1 without boxes, and the loop over the rows then doesn't run.
  int lastRow = -1;
  for (const ReportBox& box : Layout_.Boxes)
    lastRow = std::max(lastRow, box.Row);
  for (int row = 0; row <= lastRow; ++row) {
    double rowHeight = 0;
    // The first round finds the row's height, the second paints with it: a frame can't be drawn
    // before the boxes to its right have been measured.
    for (int paint = 0; paint < 2; ++paint) {
      double left = 0;
      for (const ReportBox& box : Layout_.Boxes) {
        if (box.Row != row)
          continue;
        // Neighbours share the gap: with two boxes of 50 and a gap of 6, the first ends 3 points
        // before the middle and the second starts 3 after it. The outer sides stay flush with the
        // line, and 99.9 allows for widths that don't add up to exactly 100.
        const double boxLeft = Left_ + Width_ * left / 100 + (left > 0 ? Layout_.Gap / 2 : 0);
        left += box.Width;
        const double boxRight = Left_ + Width_ * left / 100 - (left < 99.9 ? Layout_.Gap / 2 : 0);
        const double inner = boxRight - boxLeft - 2 * pad;
        const QFont font = Font(box.FontSize > 0 ? box.FontSize : Layout_.FontSize);
        double height = 2 * pad + LineHeight(boxCaption);
        QStringList lines;
        for (const QString& line : box.Lines) {
          // The filled text is measured, not the definition's, because a variable's value can make
          // the line wrap.
          lines << Fill(line);
          height += TextHeight(font, inner, lines.back());
        }
        if (paint == 0) {
          rowHeight = std::max(rowHeight, height);
          continue;
        }
        // Skipped only now, after left and rowHeight have counted the box: its place stays blank
        // and its neighbours don't move.
        if (!box.ShownInModes.isEmpty() && !box.ShownInModes.contains(Data_.OrderMode))
          continue;
        FrameRect(QRectF(boxLeft, y, boxRight - boxLeft, rowHeight));
        double lineY = y + pad;
        if (!box.CaptionHiddenInModes.contains(Data_.OrderMode))
          Text(QRectF(boxLeft + pad, lineY, inner, rowHeight), box.Caption, boxCaption, Qt::AlignLeft,
               Layout_.TitleCell);
        lineY += LineHeight(boxCaption);
        for (const QString& line : lines) {
          const double lineHeight = TextHeight(font, inner, line);
          Text(QRectF(boxLeft + pad, lineY, inner, lineHeight), line, font, Qt::AlignLeft);
          lineY += lineHeight;
        }
      }
    }
    y += rowHeight + Layout_.Gap;
  }
  // Includes the gap that keeps the first band away from the header.
  return y - Layout_.Margin;
}

QString OrderReportRenderer::CellText(const orders::ReportTable& table, size_t row, const ReportColumn& column) const {
  return Formatted(table.Get(row, column.Field.toStdString()), column.Format);
}

QImage OrderReportRenderer::FramedPicture(const orders::ReportTable& table, size_t row) const {
  const db::Value width = table.Get(row, orders::kReportWidthMm), height = table.Get(row, orders::kReportHeightMm);
  // Without both measures there is no shape to show; the null image tells AddSection to print the
  // row as text alone.
  if (width.IsNull() || height.IsNull())
    return {};
  const QImage photo = LoadProofPicture(Data_.ProofsFolder, table.Get(row, db::col::kChiave).AsString()).Picture;
  // A print without a stored crop position is shown cropped at the centre. The box of 54 by 36
  // points allows a picture of 216 by 144 pixels.
  const db::Value position = table.Get(row, db::col::kPosRitaglio);
  // Drawn at four pixels a point: sharp on paper, small in the file.
  return PrintedPicture(photo, {static_cast<int32_t>(width.AsInteger()), static_cast<int32_t>(height.AsInteger())},
                        orders::FrameModeOf(table.Get(row, db::col::kRitaglio).AsInteger()),
                        position.IsNull() ? orders::kCentredCrop : position.AsFloat(),
                        QSize(static_cast<int>(kFramedWidth * 4), static_cast<int>(kFramedHeight * 4)));
}

QRectF OrderReportRenderer::ColumnRect(const ReportSection& section, const QString& field, double y,
                                       double height) const {
  // The widths before the column add up to its left edge. The first column with the field wins, so
  // a field may stand only once in a section; an unknown field gives an empty rectangle.
  double x = Left_;
  for (const ReportColumn& column : section.Columns) {
    const double width = Width_ * column.Width / 100;
    if (column.Field == field)
      return QRectF(x, y, width, height);
    x += width;
  }
  return {};
}

void OrderReportRenderer::AddSection(int index) {
  const ReportSection& section = Layout_.Sections[index];
  const orders::ReportTable& table = Data_.Table(section.Table.toStdString());
  // A section without data leaves no trace, neither title bar nor gap.
  if (table.Empty())
    return;
  const double pad = Layout_.Padding;
  const QFont title = Font(Layout_.FontSize + 1, true), caption = Font(Layout_.FontSize - 1, true),
              cell = Font(Layout_.FontSize);
  const double barHeight = LineHeight(title) + 2 * pad;
  // Without columns there is no caption row and no row bands; such a section prints its bar and
  // the grid, if it has one.
  const double captionHeight = section.Columns.isEmpty() ? 0 : LineHeight(caption) + 2 * pad;

  Band header;
  header.Height = barHeight + captionHeight;
  header.Section = index;
  header.Header = true;
  // Runs after this method has returned, so fonts and heights are copied. The section is held by
  // reference: the layout must stay in place until Render is done.
  header.Paint = [this, &section, barHeight, captionHeight, title, caption, pad](double y, bool) {
    FillRect(QRectF(Left_, y, Width_, barHeight), Layout_.SectionBar);
    const QFontMetricsF metrics(title, Device_);
    double x = Left_ + pad;
    Text(QRectF(x, y + pad, Width_, barHeight), section.Title, title, Qt::AlignLeft);
    // The title and the free texts follow one another 4 gaps apart, 24 points with a gap of 6. A
    // text with Under doesn't move x, as it takes the place of its column instead.
    x += metrics.horizontalAdvance(section.Title) / Scale_ + 4 * Layout_.Gap;
    for (const ReportTotal& total : section.Totals) {
      const QString text = Fill(total.Text);
      if (total.Under.isEmpty()) {
        Text(QRectF(x, y + pad, Width_, barHeight), text, title, Qt::AlignLeft);
        x += metrics.horizontalAdvance(text) / Scale_ + 4 * Layout_.Gap;
        continue;
      }
      for (const ReportColumn& column : section.Columns)
        if (column.Field == total.Under) {
          const QRectF rect = ColumnRect(section, column.Field, y + pad, barHeight);
          Text(rect.adjusted(pad, 0, -pad, 0), text, title, column.Align);
        }
    }
    const double captionY = y + barHeight;
    for (const ReportColumn& column : section.Columns) {
      const QRectF rect = ColumnRect(section, column.Field, captionY + pad, captionHeight);
      Text(rect.adjusted(pad, 0, -pad, 0), column.Caption, caption, column.Align);
    }
    if (captionHeight > 0)
      Line(Left_, captionY + captionHeight, Left_ + Width_, captionY + captionHeight, Layout_.Frame);
  };
  Bands_.push_back(std::move(header));

  for (size_t row = 0; !section.Columns.isEmpty() && row < table.Rows.size(); ++row) {
    // The highest cell sets the height. The width measured here has to match the rectangle used in
    // Paint, the column less the padding on both sides, or wrapped text would run out of the band.
    double height = 0;
    for (const ReportColumn& column : section.Columns)
      height = std::max(height, TextHeight(cell, Width_ * column.Width / 100 - 2 * pad, CellText(table, row, column)));
    // Loaded while building, since it can raise the row's height; the band keeps the image, so
    // painting doesn't load it again.
    const QImage framed = section.FramedIn.isEmpty() ? QImage() : FramedPicture(table, row);
    if (!framed.isNull())
      height = std::max(height, kFramedHeight);
    Band band;
    band.Height = height + 2 * pad;
    band.Section = index;
    // bandHeight is a copy because band itself is moved into Bands_ before this runs. The table is
    // held by reference, so the data must outlive the painting.
    band.Paint = [this, &section, &table, row, cell, pad, framed, bandHeight = band.Height](double y, bool) {
      for (const ReportColumn& column : section.Columns) {
        const QRectF rect = ColumnRect(section, column.Field, y + pad, bandHeight - 2 * pad);
        Text(rect.adjusted(pad, 0, -pad, 0), CellText(table, row, column), cell, column.Align);
        // drawImage is called on the painter directly, not through a helper, so the test for a
        // painter stands here.
        if (!framed.isNull() && column.Field == section.FramedIn && Painter_) {
          // At the cell's right end, in the print's own shape.
          const QSizeF shown = QSizeF(framed.size()).scaled(QSizeF(kFramedWidth, kFramedHeight), Qt::KeepAspectRatio);
          // An image of 100 by 150 pixels is shown 24 by 36 points large.
          const QRectF picture(rect.right() - pad - shown.width(), rect.y(), shown.width(), shown.height());
          Painter_->drawImage(
              QRectF(picture.x() * Scale_, picture.y() * Scale_, picture.width() * Scale_, picture.height() * Scale_),
              framed);
        }
      }
      Line(Left_, y + bandHeight, Left_ + Width_, y + bandHeight, Layout_.Rule, 0.3);
    };
    Bands_.push_back(std::move(band));
  }
  if (section.Grid)
    AddGrid(index, *section.Grid);

  Band gap;
  // A band of its own, so that Paginate can drop it at a page break.
  gap.Height = Layout_.Gap * 1.5;
  gap.Section = index;
  gap.Gap = true;
  gap.Paint = [](double, bool) {};
  Bands_.push_back(std::move(gap));
}

// One band per line of 12 numbers; the service stands in bold on its group's first line.
void OrderReportRenderer::AddGrid(int section, const ReportGrid& grid) {
  const orders::ReportTable& table = Data_.Table(grid.Table.toStdString());
  const double pad = Layout_.Padding;
  const QFont bold = Font(Layout_.FontSize, true), plain = Font(Layout_.FontSize);
  const double lineHeight = LineHeight(plain) + pad;
  const double serviceWidth = Width_ * grid.Width / 100;
  // With a line of 553 points and a service cell of 20 percent, 442.4 / 12 gives about 36.9 points
  // a number.
  const double cellWidth = (Width_ - serviceWidth) / kPhotosPerLine;
  for (size_t row = 0; row < table.Rows.size(); ++row) {
    const QString service = FromStd(table.Get(row, grid.Service.toStdString()).AsString());
    // Empty lines are left out, so a row without photos adds no band.
    const QStringList lines =
        FromStd(table.Get(row, grid.Photos.toStdString()).AsString()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (qsizetype index = 0; index < lines.size(); ++index) {
      const bool first = index == 0, last = index + 1 == lines.size();
      Band band;
      // The group's first line carries padding above it and its last line below; a group of one
      // line gets both.
      band.Height = lineHeight + (first ? pad : 0) + (last ? pad : 0);
      band.Section = section;
      band.Paint = [=, this](double y, bool pageTop) {
        const double top = y + (first ? pad : 0);
        if (first)
          Line(Left_, y, Left_ + Width_, y, Layout_.Rule, 0.3);
        // At the head of a page the service is repeated, so numbers carried over still show whose
        // they are.
        if (first || pageTop)
          Text(QRectF(Left_ + pad, top, serviceWidth - pad, lineHeight), service, bold, Qt::AlignLeft);
        const QStringList numbers = GridNumbers(lines[index]);
        for (qsizetype i = 0; i < numbers.size(); ++i)
          Text(QRectF(Left_ + serviceWidth + i * cellWidth, top, cellWidth - pad, lineHeight), numbers[i], plain,
               Qt::AlignRight);
      };
      Bands_.push_back(std::move(band));
    }
  }
}

// The order of these steps counts: font metrics need Device_ and Scale_, and HeaderHeight needs
// Left_ and Width_. At 1200 dots per inch Scale_ is 16.67, which makes A4 about 595 points wide
// and Width_ 553.
void OrderReportRenderer::Measure(QPaintDevice& device) {
  Device_ = &device;
  Scale_ = device.logicalDpiY() / 72.0;
  PageWidth_ = device.width() / Scale_;
  PageHeight_ = device.height() / Scale_;
  Left_ = Layout_.Margin;
  Width_ = PageWidth_ - 2 * Layout_.Margin;
  HeaderHeight_ = HeaderHeight();
  FooterHeight_ = LineHeight(Font(Layout_.FontSize)) + Layout_.Gap;
}

// Bands go in as they stand on paper: sections in the layout's order, then the summary, then the
// payment code. The list must be complete before Paginate takes pointers into it, as a later
// push_back could move the bands.
void OrderReportRenderer::BuildBands() {
  Bands_.clear();
  for (int index = 0; index < Layout_.Sections.size(); ++index)
    AddSection(index);

  const double pad = Layout_.Padding;
  const QFont total = Font(Layout_.SummaryFontSize, true), note = Font(Layout_.FontSize - 1);
  const double boxHeight = LineHeight(total) + 2 * pad;
  Band summary;
  summary.Height = boxHeight + LineHeight(note) + pad;
  summary.Paint = [this, total, note, boxHeight, pad](double y, bool) {
    // With the default of 40 the box takes 221 of 553 points, flush with the right margin.
    const double width = Width_ * Layout_.SummaryWidth / 100;
    const QRectF box(Left_ + Width_ - width, y, width, boxHeight);
    FillRect(box, Layout_.Total);
    Text(box.adjusted(pad, pad, -pad, 0), Layout_.SummaryCaption, total, Qt::AlignLeft);
    Text(box.adjusted(pad, pad, -pad, 0), Fill(Layout_.SummaryValue), total, Qt::AlignRight);
    Text(QRectF(Left_, y + boxHeight + pad, Width_, boxHeight), Layout_.SummaryNote, note, Qt::AlignRight);
  };
  Bands_.push_back(std::move(summary));
  AddPaymentCode();
}

// The code as one path of its dark modules: filled at once, neighbours leave no seams.
void OrderReportRenderer::AddPaymentCode() {
  const std::optional<orders::QrMatrix> matrix =
      Data_.PaymentCode.empty() ? std::nullopt : orders::EncodeQr(Data_.PaymentCode);
  // No payment code in the data, or one that EncodeQr gives no matrix for, leaves the band out;
  // the rest of the report prints as usual.
  if (!matrix)
    return;
  const double side = Layout_.PaymentCodeSize;
  const QFont title = Font(Layout_.FontSize, true), caption = Font(Layout_.FontSize);
  // The caption's first line is its title, in bold.
  const QString heading = Layout_.PaymentCodeCaption.section(QLatin1Char('\n'), 0, 0);
  // From the second line on; empty when the caption has a single line.
  const QString body = Layout_.PaymentCodeCaption.section(QLatin1Char('\n'), 1);
  const double captionWidth = Width_ - side - Layout_.Gap;
  const double headingHeight = TextHeight(title, captionWidth, heading);
  Band band;
  band.Height = Layout_.Gap + std::max(side, headingHeight + TextHeight(caption, captionWidth, body));
  band.Paint = [=, this, matrix = *matrix](double y, bool) {
    const double top = y + Layout_.Gap;
    // The side includes the quiet zone at both edges: 33 modules with a zone of 4 would make 85 /
    // 41, about 2.07 points a module.
    const double module = side / (matrix.Size + 2 * orders::kQrQuietZone);
    const double origin = orders::kQrQuietZone * module;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (int row = 0; row < matrix.Size; ++row)
      for (int x = 0; x < matrix.Size;) {
        if (!matrix.At(x, row)) {
          ++x;
          continue;
        }
        // A run of dark modules becomes one rectangle: dark from 3 to 6 gives start 3, x 7 and a
        // width of 4 modules.
        const int start = x;
        while (x < matrix.Size && matrix.At(x, row))
          ++x;
        path.addRect(QRectF((Left_ + origin + start * module) * Scale_, (top + origin + row * module) * Scale_,
                            (x - start) * module * Scale_, module * Scale_));
      }
    // The white square goes under the path and covers the quiet zone too, which a reader needs to
    // find the code.
    FillRect(QRectF(Left_, top, side, side), Qt::white);
    if (Painter_)
      Painter_->fillPath(path, Qt::black);
    const double x = Left_ + side + Layout_.Gap;
    Text(QRectF(x, top + origin, captionWidth, headingHeight), heading, title, Qt::AlignLeft);
    Text(QRectF(x, top + origin + headingHeight, captionWidth, side), body, caption, Qt::AlignLeft);
  };
  Bands_.push_back(std::move(band));
}

// Only notes which band stands where; nothing is drawn. It needs the header and footer heights
// from Measure and the finished list from BuildBands.
void OrderReportRenderer::Paginate() {
  Pages_.assign(1, {});
  const double top = Layout_.Margin + HeaderHeight_;
  const double bottom = PageHeight_ - Layout_.Margin - FooterHeight_;
  // One slot per section, filled when its title bar comes by. A bar stands before its rows in
  // Bands_, so the slot is set by the time a row needs it.
  std::vector<const Band*> sectionHeaders(static_cast<size_t>(Layout_.Sections.size()), nullptr);
  double y = top;
  bool pageTop = true;
  for (size_t i = 0; i < Bands_.size(); ++i) {
    const Band& band = Bands_[i];
    if (band.Header)
      sectionHeaders[static_cast<size_t>(band.Section)] = &band;
    // A title bar stays with its first row.
    const double needed = band.Height + (band.Header && i + 1 < Bands_.size() ? Bands_[i + 1].Height : 0);
    // With bottom at 780 and y at 700, a bar of 30 followed by a row of 60 needs 90 and moves to
    // the next page, though the bar alone would fit. A band too high for a page is placed at the
    // top all the same: another page would give it no more room and leave an empty one behind.
    if (y + needed > bottom && y > top) {
      Pages_.emplace_back();
      y = top;
      pageTop = true;
      // A gap at the head of a page would only push the next band down.
      if (band.Gap)
        continue;
      // A section that goes on over the page gets its title bar again. A negative Section marks a
      // band outside the sections, with no bar to repeat.
      if (!band.Header && band.Section >= 0) {
        const Band* header = sectionHeaders[static_cast<size_t>(band.Section)];
        // pageTop stays true behind the repeated bar, so the band below still knows that it is the
        // first of its page.
        Pages_.back().push_back({header, y, false});
        y += header->Height;
      }
    }
    Pages_.back().push_back({&band, y, pageTop});
    pageTop = false;
    y += band.Height;
  }
}

void OrderReportRenderer::PaintPage(int page) {
  // Set before the header is drawn, as Fill turns it into the page number.
  CurrentPage_ = page;
  // Called for its painting; the height was taken in Measure.
  HeaderHeight();
  for (const Placed& placed : Pages_[static_cast<size_t>(page)])
    placed.Item->Paint(placed.Y, placed.PageTop);
  const QFont font = Font(Layout_.FontSize);
  Text(QRectF(Left_, PageHeight_ - Layout_.Margin - LineHeight(font), Width_, LineHeight(font)), Fill(Layout_.Footer),
       font, Qt::AlignHCenter);
}

// The page size comes first, since Measure reads the device's width and height. Pages are counted
// before painting starts, since the first one may already print the total.
bool OrderReportRenderer::Render(QPagedPaintDevice& device) {
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
  Measure(device);
  BuildBands();
  Paginate();
  QPainter painter;
  if (!painter.begin(&device))
    return false;
  Painter_ = &painter;
  for (int page = 0; page < PageCount(); ++page) {
    // The device begins on its first page; calling newPage before that one would put a blank sheet
    // in front.
    if (page > 0)
      device.newPage();
    PaintPage(page);
  }
  // Back to measuring before painter goes out of scope, so that no pointer to it is left behind.
  Painter_ = nullptr;
  // Ending the painter can still fail, and that counts as a failed report.
  return painter.end();
}

} // namespace quorvi::ui
