#pragma once
// The order report on paper and in PDF: the order confirmation writes the PDF and may
// print it, the order history previews, prints and writes it. The data comes from core
// (orders::ReadOrderReport); WriteOrderPdf fits orders::OrderPdfWriter.
//
// Threading: the GUI thread. None of these lets an exception out.
#include "core/orders/OrderReport.h"

#include <filesystem>
#include <string>

class QPrinter;
class QWidget;

namespace quorvi::ui {

// Writes the PDF (A4, title and the studio as author) beside the file and renames it
// over, so a failed run never leaves half a PDF under the order's name; false with the
// reason in error.
bool WriteOrderPdf(const orders::OrderReportData& data, const std::filesystem::path& file, std::string& error);

// Qt's print preview of the report, modal over parent.
void PreviewOrderReport(const orders::OrderReportData& data, QWidget* parent);

// Prints the report once, on the given printer or else the default one; false with the
// reason in error.
bool PrintOrderReport(const orders::OrderReportData& data, std::string& error, QPrinter* printer = nullptr);

// The report module's run: mode 0 previews (false), 1 prints, 2 writes the PDF to file or,
// when file is empty, to a name asked for with a save dialog proposing NUMORDINE + ".PDF"
// (a cancelled dialog writes nothing and counts as done). False when printing or writing
// failed, with the reason in error.
bool RunReport(const orders::OrderReportData& data, int mode, const std::filesystem::path& file, QWidget* parent,
               std::string& error);

} // namespace quorvi::ui
