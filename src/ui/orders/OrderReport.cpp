/*
 * Sends one order report to a PDF file, a print preview or a printer. The three ways meet in
 * RenderOn, which draws the data on a paged device with the program's layout and turns exceptions
 * into an error text. A PDF is drawn into memory first, then gets its author through qpdf in a
 * temporary file, and takes the place of the old file only on Commit.
 */
#include "ui/orders/OrderReport.h"

#include "core/files/AtomicWrite.h"
#include "ui/orders/OrderReportLayout.h"
#include "ui/orders/OrderReportRenderer.h"

#include <QBuffer>
#include <QFileDialog>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace quorvi::ui {
namespace {

// Dots per inch; 1200 / 72 makes about 16.7 device units to a point.
constexpr int kPdfResolution = 1200;

bool RenderOn(const orders::OrderReportData& data, QPagedPaintDevice& device, std::string& error) {
  try {
    // The layout is read on first use, inside the try, so a faulty definition ends as an error
    // text too.
    OrderReportRenderer renderer(OrderReportLayout(), data);
    if (renderer.Render(device))
      return true;
    error = "Impossibile disegnare il report";
  } catch (const std::exception& e) {
    error = e.what();
  }
  return false;
}

// Qt's PDF has no author entry: the document information gets it here, and the file is
// written to its place.
void WriteWithAuthor(const QByteArray& pdf, const std::string& author, const std::filesystem::path& file) {
  QPDF document;
  // qpdf reads from these bytes without copying them, so pdf must stay alive as long as document.
  document.processMemoryFile("report", pdf.constData(), static_cast<size_t>(pdf.size()));
  QPDFObjectHandle trailer = document.getTrailer();
  QPDFObjectHandle info = trailer.getKey("/Info");
  // A PDF without an information dictionary gets a new one, hung into the trailer as an indirect
  // object.
  if (!info.isDictionary()) {
    info = document.makeIndirectObject(QPDFObjectHandle::newDictionary());
    trailer.replaceKey("/Info", info);
  }
  // The author is taken as UTF-8.
  info.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(author));
  QPDFWriter writer(document, file.c_str());
  writer.write();
}

} // namespace

bool WriteOrderPdf(const orders::OrderReportData& data, const std::filesystem::path& file, std::string& error) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    // The writer lives in its own block: it is gone, and the PDF in the buffer finished, before
    // the bytes are read. A failed drawing returns from here with the file untouched.
    QPdfWriter writer(&buffer);
    writer.setResolution(kPdfResolution);
    writer.setTitle(QString::fromStdString(data.Title));
    writer.setCreator(QStringLiteral("Quorvi"));
    if (!RenderOn(data, writer, error))
      return false;
  }
  files::AtomicFile replacement(file);
  try {
    WriteWithAuthor(buffer.data(), data.Author, replacement.TempPath());
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
  if (!replacement.Commit()) {
    error = replacement.Failure().message();
    return false;
  }
  return true;
}

void PreviewOrderReport(const orders::OrderReportData& data, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setFullPage(true);
  printer.setDocName(QString::fromStdString(data.Title));
  QPrintPreviewDialog dialog(&printer, parent);
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&data](QPrinter* target) {
    // Full page gives the renderer the whole sheet, so the layout's own margin counts from the
    // paper's edge. It is set again for each painting, as the dialog can change the printer's
    // settings in between.
    target->setFullPage(true);
    std::string ignored;
    RenderOn(data, *target, ignored);
  });
  dialog.exec();
}

bool PrintOrderReport(const orders::OrderReportData& data, std::string& error, QPrinter* printer) {
  // Without a printer QPrinter still "prints", into nothing.
  if (!printer && QPrinterInfo::availablePrinters().isEmpty()) {
    error = "nessuna stampante disponibile";
    return false;
  }
  QPrinter defaultPrinter(QPrinter::HighResolution);
  QPrinter& target = printer ? *printer : defaultPrinter;
  target.setFullPage(true);
  target.setDocName(QString::fromStdString(data.Title));
  // 0 to 0 is Qt's way of saying that no page range is set.
  target.setFromTo(0, 0);
  target.setCopyCount(1);
  return RenderOn(data, target, error);
}

bool RunReport(const orders::OrderReportData& data, int mode, const std::filesystem::path& file, QWidget* parent,
               std::string& error) {
  switch (mode) {
  case 0: PreviewOrderReport(data, parent); return false;
  case 1: return PrintOrderReport(data, error);
  case 2: {
    std::filesystem::path target = file;
    if (target.empty()) {
      const QString chosen =
          QFileDialog::getSaveFileName(parent, QString(), QString::fromStdString(data.OrderNumber + ".PDF"),
                                       QStringLiteral("Adobe Acrobat PDF (*.pdf)"));
      if (chosen.isEmpty())
        return true;
      target = chosen.toStdString();
    }
    return WriteOrderPdf(data, target, error);
  }
  default: return false;
  }
}

} // namespace quorvi::ui
