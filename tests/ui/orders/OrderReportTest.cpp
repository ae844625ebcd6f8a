// The order report's PDF of orders made through the order editor, read back as text
// with pdftotext and pdfinfo.
#include "ui/orders/OrderReport.h"
#include "core/files/DataFile.h"
#include "core/files/Zlib.h"
#include "ui/orders/OrderReportLayout.h"

#include "../../core/orders/OrderReportFixture.h"
#include "../LanguageScope.h"
#include "support/PdfText.h"
#include "support/QrReader.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>

#include <fstream>
#include <sstream>

namespace quorvi::test {
namespace {

// The first page as a picture in /tmp/shots, to look at.
void SaveFirstPage(const std::filesystem::path& pdf, const char* name) {
  // pdftoppm does not create folders, so the target must exist first; one that is already there is
  // accepted. With -singlefile the picture takes its name from the root alone, as in
  // R_shipping.png, with no page number added.
  std::filesystem::create_directories("/tmp/shots");
  Tool("pdftoppm",
       {"-png", "-r", "60", "-singlefile", QString::fromStdString(pdf.string()), QStringLiteral("/tmp/shots/") + name});
}

// Takes a stored order to a PDF file: a test makes the order with MakeOrder, may change its rows
// with Run, then calls Pdf and searches the text. The expected amounts follow from the print
// lines: the first holds 3 copies at 1,10 unless FirstCopies says otherwise, and each later one
// holds one copy at 2,50.
class OrderReportPdfTest : public OrderReportFixture {
protected:
  // Builds the report anew on each call, so rows, price lists or proofs changed since the last
  // call reach the new file. A failed write is recorded with its error, yet the path is still
  // returned. Calls without a name share one file and replace it.
  std::filesystem::path Pdf(int64_t code, const char* name = "ordine.PDF") {
    const std::filesystem::path pdf = dir / name;
    std::string error;
    EXPECT_TRUE(ui::WriteOrderPdf(Report(code), pdf, error)) << error;
    return pdf;
  }
};

TEST_F(OrderReportPdfTest, ShippingOrderShowsHeaderCustomerSectionsAndItalianTotals) {
  // Asks for each kind of goods but special prints, whose title must then be missing. Mode 2 is
  // shipping with cash on delivery, which brings in the delivery address and two extra costs.
  const int64_t code =
      MakeOrder({.Prints = 2, .ListPhotos = 13, .BookPhotos = 3, .Video = true, .Accessory = true, .Mode = 2});
  Run("UPDATE ORDINI SET NOTE = 'Consegnare al mattino, dalle 8 alle 12, al portiere dello stabile; in sua assenza "
      "lasciare avviso nella cassetta della posta. Per la tela preferiamo la cornice in legno chiaro se possibile.'");
  const orders::OrderReportData data = Report(code);
  const std::filesystem::path pdf = Pdf(code);
  const std::string text = PdfText(pdf);
  SaveFirstPage(pdf, "R_shipping");

  EXPECT_TRUE(HasLine(text, {"ORDINE", "DATA", "IDENTITA'"})) << text;
  EXPECT_TRUE(Has(text, data.OrderNumber));
  EXPECT_TRUE(Has(text, "Scuola Primaria Rossi"));
  for (const char* part :
       {"CLIENTE", "Mario Bianchi", "Via Garibaldi 3", "20100 Milano (MI)", "Cel. 333 1234567",
        "Mail mario@example.org", "SPEDIZIONE", "Anna Neri", "Corso Italia 8", "10100 Torino (TO)",
        "Consegna e Pagamento", "Spedizione e pagamento Contrassegno", "NOTE", "Consegnare al mattino"})
    EXPECT_TRUE(Has(text, part)) << part;

  // The sections of the order, and only those.
  EXPECT_TRUE(HasLine(text, {"LISTE", "Foto previste 15", "Foto ordinate 16"})) << text;
  // Twelve photo numbers fit on a line after the service number, so 13 photos need a second one.
  // With the 3 photos of service 00051 they make the 16 ordered.
  EXPECT_TRUE(HasLine(text, {"00042", "00001", "00002", "00003", "00004", "00005", "00006", "00007", "00008", "00009",
                             "00010", "00011", "00012"}));
  EXPECT_TRUE(HasLine(text, {"00013"}, true)) << "the 13th photo starts a new line";
  EXPECT_TRUE(HasLine(text, {"00051", "00001", "00002", "00003"}));
  // The section's heading carries the sums of its lines: 3 + 1 = 4 copies and 3,30 + 2,50 = 5,80.
  EXPECT_TRUE(HasLine(text, {"STAMPE", "Totali", "4", "5,80"}));
  EXPECT_TRUE(HasLine(text, {"SERVIZIO", "NUMERO FOTO", "FORMATO", "Q.tà", "IMPORTO"}));
  EXPECT_TRUE(HasLine(text, {"00042", "00001", "11x15", "3", "3,30"})) << "1.10 x 3 printed to the cent";
  EXPECT_TRUE(HasLine(text, {"CODICE", "MODELLO", "PAGINE", "FOTO", "COPERTINA", "Q.tà", "IMPORTO"}));
  EXPECT_TRUE(HasLine(text, {"B20", "Libro venti", "24", "20"}));
  EXPECT_TRUE(HasLine(text, {"VIDEO", "Totali", "1", "19,90"}));
  EXPECT_TRUE(HasLine(text, {"ACCESSORI", "Importo totale", "24,99"}));
  EXPECT_TRUE(HasLine(text, {"Cornice", "1", "24,99"}));
  EXPECT_TRUE(HasLine(text, {"SPESE ACCESSORIE", "Importo totale", "14,00"}));
  EXPECT_TRUE(HasLine(text, {"Spese di spedizione", "9,00"}));
  EXPECT_TRUE(HasLine(text, {"Spese di contrassegno", "5,00"}));
  EXPECT_FALSE(Has(text, "STAMPE SPECIALI"));
  // Prints, video, accessories and extra costs give 5,80 + 19,90 + 24,99 + 14,00 = 64,69; the
  // other 50,00 comes from the photo lists and the book.
  EXPECT_TRUE(HasLine(text, {"IMPORTO ORDINE:", "114,69"})) << text;
  EXPECT_TRUE(Has(text, "*Tutti i prezzi indicati sono I.V.A. inclusa"));
  const std::vector<std::string> pages = Pages(text);
  for (size_t i = 0; i < pages.size(); ++i)
    EXPECT_TRUE(HasLine(pages[i], {std::to_string(i + 1), "di", std::to_string(pages.size())}, true));

  const std::string info = Tool("pdfinfo", {QString::fromStdString(pdf.string())});
  // The pattern is a regular expression, so a literal dot or bracket has to be escaped; the " +"
  // after a label takes the spaces pdfinfo pads its columns with.
  const auto has = [&info](const std::string& pattern) {
    return QRegularExpression(QString::fromStdString(pattern)).match(QString::fromStdString(info)).hasMatch();
  };
  EXPECT_TRUE(has("Title: +Ordine n\\. " + data.OrderNumber)) << info;
  EXPECT_TRUE(has("Author: +Studio Fotografico Verdi")) << info;
  // A4 is 595.28 x 841.89 points. Both 841 and 842 are taken, so rounding of the height does not
  // matter.
  EXPECT_TRUE(has("Page size: +595[.0-9]* x 84[12][.0-9]* pts \\(A4\\)")) << info;
  EXPECT_TRUE(Has(Tool("pdffonts", {QString::fromStdString(pdf.string())}), "LiberationSans"));
}

// The PDF goes to the studio: Italian texts, amounts and page numbers whatever language
// the windows speak, also where a text of it has an English translation.
TEST_F(OrderReportPdfTest, TheReportStaysItalianWhileTheWindowsSpeakEnglish) {
  // The lambda limits the English scope: the order, its report and the PDF are made while it
  // lives, and the checks run after it has ended.
  const std::string text = [this] {
    const LanguageScope english(app::Language::English);
    return PdfText(Pdf(MakeOrder({.Prints = 2, .Mode = 2})));
  }();
  for (const char* part : {"CLIENTE", "Consegna e Pagamento", "Spedizione e pagamento Contrassegno",
                           "*Tutti i prezzi indicati sono I.V.A. inclusa"})
    EXPECT_TRUE(Has(text, part)) << part;
  EXPECT_TRUE(HasLine(text, {"00042", "00001", "11x15", "3", "3,30"})) << text;
  EXPECT_TRUE(HasLine(text, {"Spese di spedizione", "9,00"}));
  EXPECT_TRUE(HasLine(text, {"1", "di", "1"}, true));
  // The number format counts as language too: 3.30 and 9.00 would be the English form of 3,30 and
  // 9,00.
  for (const char* english : {"Shipping", "cash on delivery", "3.30", "9.00", " of "})
    EXPECT_FALSE(Has(text, english)) << english;
}

TEST_F(OrderReportPdfTest, PickUpAndSchoolModesLeaveOutShippingAndEmptySections) {
  struct Case {
    int Mode;
    const char* DeliveryText;
    bool DeliveryCaption;
  };
  for (const Case c : {Case{1, "Ritiro in negozio e pagamento con Bonifico", true},
                       Case{0, "Copia da consegnare alla Scuola", false}}) {
    SCOPED_TRACE(c.Mode);
    // Both passes start from the same kind of pick-up order and then write the mode straight into
    // its row, so nothing but the mode differs between them.
    const int64_t code = MakeOrder({.Prints = 1, .Mode = 1});
    Run("UPDATE ORDINI SET ORDERMODE = " + std::to_string(c.Mode) + " WHERE CODICE = " + std::to_string(code));
    const std::filesystem::path pdf = Pdf(code);
    const std::string text = PdfText(pdf);
    SaveFirstPage(pdf, c.Mode == 0 ? "R_school" : "R_pickup");
    EXPECT_TRUE(Has(text, c.DeliveryText)) << text;
    EXPECT_EQ(Has(text, "Consegna e Pagamento"), c.DeliveryCaption);
    EXPECT_TRUE(Has(text, "CLIENTE"));
    // The recipient and the street are looked for besides the titles, so an address printed
    // without its heading is caught as well.
    for (const char* absent : {"SPEDIZIONE", "Anna Neri", "Corso Italia", "SPESE ACCESSORIE", "LISTE", "FOTOLIBRO",
                               "VIDEO", "ACCESSORI", "STAMPE SPECIALI"})
      EXPECT_FALSE(Has(text, absent)) << absent;
    EXPECT_TRUE(HasLine(text, {"IMPORTO ORDINE:", "3,30"}));
    // Without a WHERE clause this closes all orders made so far, and the next pass starts with no
    // open one.
    Run("UPDATE ORDINI SET CHIUSO = 1");
  }
}

// A bank-transfer order prints the payment code after the total, sharp enough on the
// page for a reader; the other modes print none.
TEST_F(OrderReportPdfTest, BankTransferOrderPrintsAPaymentCodeAReaderTakes) {
  ctx.Payee = app::SepaPayee{"Studio Fotografico Verdi", "IT60X0542811101000000123456", "QRVIITMMXXX"};
  const int64_t code = MakeOrder({.Prints = 2, .Mode = 3});
  // Returns the PDF's text together with what the QR reader finds on its first page. Both files
  // are overwritten on each call, so a result belongs to the mode the order has at that moment.
  const auto render = [&] {
    const std::filesystem::path pdf = Pdf(code);
    Tool("pdftoppm", {"-png", "-r", "150", "-singlefile", QString::fromStdString(pdf.string()),
                      QString::fromStdString((dir / "page").string())});
    return std::pair(PdfText(pdf), ReadQrCodes(dir / "page.png"));
  };
  const auto [text, read] = render();
  SaveFirstPage(dir / "ordine.PDF", "R_transfer_code");
  EXPECT_TRUE(Has(text, "PAGAMENTO CON BONIFICO")) << text;
  EXPECT_TRUE(HasLine(text, {"IMPORTO ORDINE:", "14,80"})) << text;
  // The total is 5,80 of prints plus 9,00 of shipping. The code writes it with a dot, EUR14.80,
  // where the page has 14,80. The two empty lines are fields left blank before the order number,
  // which is the text of the transfer.
  EXPECT_EQ(read,
            "BCD\n002\n1\nSCT\nQRVIITMMXXX\nStudio Fotografico Verdi\nIT60X0542811101000000123456\nEUR14.80\n\n\n" +
                Report(code).OrderNumber)
      << "the total to pay, shipping included";

  for (const int mode : {2, 4, 5}) {
    SCOPED_TRACE(mode);
    // The same order is kept and the mode alone changes. Payee and goods are still there, so a
    // missing code can only come from the mode.
    Run("UPDATE ORDINI SET ORDERMODE = " + std::to_string(mode) + " WHERE CODICE = " + std::to_string(code));
    const auto [other, none] = render();
    EXPECT_EQ(none, "");
    EXPECT_FALSE(Has(other, "PAGAMENTO CON BONIFICO"));
  }
}

// The images of a PDF as pdfimages lists them: width x height, in page order.
std::vector<std::string> ImageSizes(const std::filesystem::path& pdf) {
  std::vector<std::string> sizes;
  std::istringstream list(Tool("pdfimages", {"-list", QString::fromStdString(pdf.string())}));
  std::string line;
  // Drops the two heading lines of the listing; an empty listing ends the loop early.
  for (int header = 0; header < 2 && std::getline(list, line); ++header) {
  }
  while (std::getline(list, line)) {
    // A row such as "1 0 image 216 144 ..." becomes "216x144"; one with fewer than five columns is
    // left out. The type is read but not compared, so a transparency mask would count as an image
    // of its own.
    std::istringstream fields(line);
    std::string page, number, type, width, height;
    if (fields >> page >> number >> type >> width >> height)
      sizes.push_back(width + "x" + height);
  }
  return sizes;
}

// Stores a drawn proof as a deflated JPEG under the photo's number. The patch covers only the top
// left quarter, so a turned or mirrored print can be recognised in the screenshot.
void StoreProof(const std::filesystem::path& package, const char* photo, int width, int height) {
  QImage proof(width, height, QImage::Format_RGB32);
  proof.fill(QColor(70, 130, 180));
  QPainter painter(&proof);
  painter.fillRect(0, 0, width / 2, height / 2, QColor(240, 200, 60));
  // The painter has to let go of the image before it is encoded.
  painter.end();
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  ASSERT_TRUE(proof.save(&buffer, "JPG", 85));
  files::TDataFile file(package);
  const auto packed = files::Deflate(std::vector<uint8_t>(jpeg.begin(), jpeg.end()));
  file.Write("IMAGE", photo, packed.data(), packed.size());
}

// Lines of a sized format whose proof is stored show the print as it comes out, in its
// shape and orientation; other lines, and orders from lists without sizes, show none.
TEST_F(OrderReportPdfTest, PrintsOfASizedFormatShowTheirFramedPicture) {
  // The same order is printed twice: here before the test has written any list with sizes, so no
  // picture may appear, and below with sizes and proofs in place.
  const int64_t plain = MakeOrder({.Prints = 3, .Mode = 1});
  EXPECT_TRUE(ImageSizes(Pdf(plain, "plain.PDF")).empty());

  Run("INSERT INTO SPECIAL (CODORDINE, CHIAVE, SERVIZIO, FOTO, CODFORMATO, FORMATO, NUMEROCOPIE, PREZZO) VALUES (" +
      std::to_string(plain) + ", '0004200002', '00042', '00002', 'S01', 'Tazza', 1, 12)");
  // Photo 2 is to be shown whole while photo 1 stays cropped, so one PDF covers both ways of
  // framing.
  Run("UPDATE STAMPE SET RITAGLIO = 1 WHERE CHIAVE = '0004200002'");
  // The last two numbers of an item are the sides that give the frame its shape. The lists are
  // written after the order was made, which works because Pdf builds a new report.
  WritePriceList(ctx.PriceListPath(0), {{"P11", "11x15", 1.10, 0, 0, 100, 150}, {"P10", "13x18", 2.5, 0, 0, 130, 180}});
  WritePriceList(ctx.PriceListPath(1), {{"S01", "Tazza", 12.00, 0, 0, 200, 200}});
  ctx.ProofsFolder = dir / "qvprovini";
  std::filesystem::create_directories(ctx.ProofsFolder);
  StoreProof(ctx.ProofsFolder / "00042Provini.qrv", "00001", 480, 360);
  StoreProof(ctx.ProofsFolder / "00042Provini.qrv", "00002", 360, 480); // photo 3 never fetched

  const std::filesystem::path pdf = Pdf(plain, "framed.PDF");
  std::filesystem::create_directories(QUORVI_BINARY_DIR "/screenshots");
  Tool("pdftoppm", {"-png", "-r", "110", "-singlefile", QString::fromStdString(pdf.string()),
                    QStringLiteral(QUORVI_BINARY_DIR "/screenshots/order-pdf-framed")});
  // Photo 1 cropped to a landscape 10x15, photo 2 whole on a portrait 13x18, the mug
  // square: 54 x 36 points at four pixels a point.
  EXPECT_EQ(ImageSizes(pdf), (std::vector<std::string>{"216x144", "104x144", "144x144"}));
  const std::string text = PdfText(pdf);
  EXPECT_TRUE(HasLine(text, {"00042", "00001", "11x15", "3", "3,30"})) << text;
}

TEST_F(OrderReportPdfTest, LongOrderRepeatsHeadersOnEveryPageWithPageCount) {
  const int64_t code = MakeOrder({.Prints = 90, .FirstCopies = 1000, .ListPhotos = 40, .Mode = 3});
  const orders::OrderReportData data = Report(code);
  const std::string text = PdfText(Pdf(code));
  const std::vector<std::string> pages = Pages(text);
  ASSERT_GE(pages.size(), 3u) << text;
  int withPrints = 0;
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i + 1);
    const std::string& page = pages[i];
    EXPECT_TRUE(Has(page, data.OrderNumber));
    EXPECT_TRUE(Has(page, "Mario Bianchi"));
    EXPECT_TRUE(HasLine(page, {std::to_string(i + 1), "di", std::to_string(pages.size())}, true)) << page;
    // 10x15 is the format of the one-copy lines; a page without it is not checked for the print
    // headings.
    if (!Has(page, "10x15"))
      continue;
    ++withPrints;
    // The repeated heading shows the totals of the whole section, not of the page: 1000 + 89 =
    // 1089 copies and 1.100,00 + 89 x 2,50 = 1.322,50. Amounts take a thousands separator, copies
    // do not.
    EXPECT_TRUE(HasLine(page, {"STAMPE", "Totali", "1089", "1.322,50"})) << page;
    EXPECT_TRUE(HasLine(page, {"SERVIZIO", "NUMERO FOTO", "FORMATO", "Q.tà", "IMPORTO"})) << page;
  }
  EXPECT_GE(withPrints, 2);
  EXPECT_TRUE(HasLine(text, {"00042", "00001", "11x15", "1000", "1.100,00"}));
  // 1.322,50 of prints plus 9,00 of shipping; a bank transfer adds no cash fee.
  EXPECT_TRUE(HasLine(pages.back(), {"IMPORTO ORDINE:", "1.331,50"})) << pages.back();
}

TEST_F(OrderReportPdfTest, FailedWriteLeavesNothingAndAnExistingPdfIsReplaced) {
  const orders::OrderReportData data = Report(MakeOrder({.Prints = 1, .Mode = 1}));
  std::string error;
  // The parent folder is missing, and the write has to report that instead of creating it.
  EXPECT_FALSE(ui::WriteOrderPdf(data, dir / "missing" / "x.PDF", error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  const std::filesystem::path pdf = dir / "ordine.PDF";
  // The temporary stream closes at the end of the statement, so the old content is on disk before
  // the PDF replaces it.
  std::ofstream(pdf) << "old";
  error.clear();
  ASSERT_TRUE(ui::WriteOrderPdf(data, pdf, error)) << error;
  EXPECT_TRUE(Has(PdfText(pdf), data.OrderNumber));
  EXPECT_FALSE(std::filesystem::exists(dir / "ordine.PDF.part"));
}

TEST_F(OrderReportPdfTest, PrintingDrawsTheSameReportOnThePrinter) {
  const orders::OrderReportData data = Report(MakeOrder({.Prints = 1, .Mode = 1}));
  QPrinter printer(QPrinter::HighResolution);
  // A printer set to PdfFormat writes to a file, so the printing path runs without a device and
  // its output can be read back.
  printer.setOutputFormat(QPrinter::PdfFormat);
  const std::filesystem::path pdf = dir / "stampa.pdf";
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  std::string error;
  ASSERT_TRUE(ui::PrintOrderReport(data, error, &printer)) << error;
  const std::string text = PdfText(pdf);
  EXPECT_TRUE(Has(text, data.OrderNumber));
  EXPECT_TRUE(HasLine(text, {"IMPORTO ORDINE:", "3,30"}));
  EXPECT_TRUE(HasLine(text, {"1", "di", "1"}));
}

TEST_F(OrderReportPdfTest, PreviewShowsThePagesInQtsPreviewDialog) {
  const int64_t code = MakeOrder({.Prints = 60, .Mode = 1});
  const orders::OrderReportData data = Report(code);
  const int pages = static_cast<int>(Pages(PdfText(Pdf(code))).size());
  ASSERT_GE(pages, 2);
  bool shown = false;
  // The preview blocks until its dialog closes, so the checks are queued first and run inside the
  // dialog's event loop. An ASSERT in here leaves only the lambda; shown then stays false and the
  // last check reports it.
  QTimer::singleShot(0, [&shown, pages] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    auto* view = dialog->findChild<QPrintPreviewWidget*>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pageCount(), pages) << "the same pages as the PDF";
    dialog->resize(900, 700);
    dialog->grab().save(QStringLiteral("/tmp/shots/R_preview.png"));
    shown = true;
    dialog->reject();
  });
  ui::PreviewOrderReport(data, nullptr);
  EXPECT_TRUE(shown);
}

TEST(OrderReportLayoutTest, DefinitionIsReadAndAFaultyOneIsNamed) {
  const ui::ReportLayout& layout = ui::OrderReportLayout();
  // Asserted before front and back are used, which need a list that is not empty.
  ASSERT_EQ(layout.Sections.size(), 7);
  EXPECT_EQ(layout.Sections.front().Title, "LISTE");
  EXPECT_EQ(layout.Sections.back().Title, "SPESE ACCESSORIE");
  // Filled in on a page, this gives the texts the PDF tests look for, such as "1 di 1".
  EXPECT_EQ(layout.Footer, "[PAGE#] di [TOTALPAGES]");
  // One text is valid JSON without a layout's content, the other is no JSON at all; both have to
  // end in the same exception type.
  EXPECT_THROW(ui::ParseReportLayout("{\"page\": {}}"), std::runtime_error);
  EXPECT_THROW(ui::ParseReportLayout("not json"), std::runtime_error);
}

} // namespace
} // namespace quorvi::test
