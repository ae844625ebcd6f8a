/*
 * Reads the JSON definition of the order report into a ReportLayout. ParseReportLayout goes
 * through the parts of the root object with small helpers of two kinds: Object and Colour throw
 * through Fail when their key is missing or wrong, while Text, Number, Modes and Align fall back
 * to an empty text, a default, an empty list or left. OrderReportLayout feeds it the built-in
 * resource and shares the result.
 */
#include "ui/orders/OrderReportLayout.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

// Resources of a static library must be registered by name.
static void RegisterReportLayout() {
  // Q_INIT_RESOURCE declares a function of the global namespace, so it has to be used outside
  // quorvi::ui.
  Q_INIT_RESOURCE(OrderReport);
}

namespace quorvi::ui {
namespace {

// what tells where reading stopped: a key, a part of the definition or a message from Qt.
[[noreturn]] void Fail(const QString& what) {
  throw std::runtime_error(("Definizione del report non valida: " + what).toStdString());
}

// For the parts a definition cannot do without; a missing key gives an undefined value, which is
// no object and fails.
QJsonObject Object(const QJsonObject& parent, const char* key) {
  const QJsonValue value = parent.value(QLatin1String(key));
  if (!value.isObject())
    Fail(QString::fromLatin1(key));
  return value.toObject();
}

QString Text(const QJsonObject& object, const char* key) {
  return object.value(QLatin1String(key)).toString();
}

// A missing key and a value that is no number both give the fallback, so "9" in quotes counts as
// not set.
double Number(const QJsonObject& object, const char* key, double fallback = 0) {
  return object.value(QLatin1String(key)).toDouble(fallback);
}

QColor Colour(const QJsonObject& colours, const char* key) {
  // Takes "#RRGGBB" or a colour name; a missing key gives an empty text, which is no valid colour.
  const QColor colour = QColor::fromString(Text(colours, key));
  if (!colour.isValid())
    Fail(QStringLiteral("colours.") + QLatin1String(key));
  return colour;
}

QList<int> Modes(const QJsonObject& object, const char* key) {
  QList<int> modes;
  for (const QJsonValue& mode : object.value(QLatin1String(key)).toArray())
    modes << mode.toInt();
  return modes;
}

Qt::Alignment Align(const QString& name) {
  if (name == QLatin1String("center"))
    return Qt::AlignHCenter;
  if (name == QLatin1String("right"))
    return Qt::AlignRight;
  // Also the answer for a missing or unknown name.
  return Qt::AlignLeft;
}

ReportSection Section(const QJsonObject& object) {
  ReportSection section;
  section.Title = Text(object, "title");
  section.Table = Text(object, "table");
  // Title and table are required; totals, columns and grid may be left out.
  if (section.Title.isEmpty() || section.Table.isEmpty())
    Fail(QStringLiteral("sections"));
  for (const QJsonValue& total : object.value(QLatin1String("totals")).toArray())
    section.Totals.push_back({Text(total.toObject(), "text"), Text(total.toObject(), "under")});
  for (const QJsonValue& value : object.value(QLatin1String("columns")).toArray()) {
    const QJsonObject column = value.toObject();
    // Filled by position, in the order of ReportColumn's fields. Caption, Field and Format are all
    // texts, so a swap would compile and show only in print.
    section.Columns.push_back({Text(column, "caption"), Text(column, "field"), Text(column, "format"),
                               Number(column, "width"), Align(Text(column, "align"))});
  }
  // An absent grid leaves Grid empty; one that is there but is no object fails in Object.
  if (object.contains(QLatin1String("grid"))) {
    const QJsonObject grid = Object(object, "grid");
    section.Grid = ReportGrid{Text(grid, "table"), Text(grid, "service"), Text(grid, "photos"), Number(grid, "width")};
  }
  section.FramedIn = Text(object, "framedIn");
  return section;
}

} // namespace

ReportLayout ParseReportLayout(const QByteArray& json) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (!document.isObject())
    Fail(error.errorString());
  const QJsonObject root = document.object();

  ReportLayout layout;
  const QJsonObject page = Object(root, "page");
  // The layout's own value goes in as the fallback: without "margin" it stays 21, without
  // "fontSize" 9.
  layout.Margin = Number(page, "margin", layout.Margin);
  layout.Font = Text(page, "font");
  layout.FontSize = Number(page, "fontSize", layout.FontSize);
  layout.Padding = Number(page, "padding", layout.Padding);
  layout.Gap = Number(page, "gap", layout.Gap);

  const QJsonObject colours = Object(root, "colours");
  layout.TitleCell = Colour(colours, "titleCell");
  layout.TitleText = Colour(colours, "titleText");
  layout.SectionBar = Colour(colours, "sectionBar");
  layout.Total = Colour(colours, "total");
  layout.Frame = Colour(colours, "frame");
  layout.Rule = Colour(colours, "rule");

  const QJsonObject formats = Object(root, "formats");
  // Maps a variable's name to its format; a name without an entry prints as plain text.
  for (auto it = formats.begin(); it != formats.end(); ++it)
    layout.Formats.insert(it.key(), it.value().toString());

  const QJsonObject header = Object(root, "header");
  for (const QJsonValue& value : header.value(QLatin1String("cells")).toArray()) {
    const QJsonObject cell = value.toObject();
    layout.HeaderCells.push_back({Text(cell, "caption"), Text(cell, "value"), Number(cell, "width")});
  }
  for (const QJsonValue& value : header.value(QLatin1String("boxes")).toArray()) {
    const QJsonObject box = value.toObject();
    ReportBox entry;
    entry.Caption = Text(box, "caption");
    for (const QJsonValue& line : box.value(QLatin1String("lines")).toArray())
      entry.Lines << line.toString();
    entry.Row = box.value(QLatin1String("row")).toInt();
    entry.Width = Number(box, "width");
    entry.FontSize = Number(box, "fontSize");
    entry.ShownInModes = Modes(box, "shownInModes");
    entry.CaptionHiddenInModes = Modes(box, "captionHiddenInModes");
    layout.Boxes.push_back(entry);
  }

  // The order in the definition is the order on paper.
  for (const QJsonValue& section : root.value(QLatin1String("sections")).toArray())
    layout.Sections.push_back(Section(section.toObject()));

  const QJsonObject summary = Object(root, "summary");
  layout.SummaryCaption = Text(summary, "caption");
  layout.SummaryValue = Text(summary, "value");
  layout.SummaryNote = Text(summary, "note");
  layout.SummaryFontSize = Number(summary, "fontSize", layout.SummaryFontSize);
  layout.SummaryWidth = Number(summary, "width", layout.SummaryWidth);
  // Read without Object, so this part may be missing: the caption is then empty and the size stays
  // 85.
  const QJsonObject code = root.value(QLatin1String("paymentCode")).toObject();
  layout.PaymentCodeCaption = Text(code, "caption");
  layout.PaymentCodeSize = Number(code, "size", layout.PaymentCodeSize);
  layout.Footer = Text(root, "footer");
  return layout;
}

const ReportLayout& OrderReportLayout() {
  // Initialised on the first call, by one thread even when several come at once. If the lambda
  // throws, nothing is kept and the next call tries again.
  static const ReportLayout layout = [] {
    RegisterReportLayout();
    QFile file(QStringLiteral(":/orders/OrderReport.json"));
    if (!file.open(QIODevice::ReadOnly))
      Fail(file.errorString());
    return ParseReportLayout(file.readAll());
  }();
  return layout;
}

} // namespace quorvi::ui
