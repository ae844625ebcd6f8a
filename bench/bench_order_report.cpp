// The order report's PDF of a large order: 300 print rows, a photo book of 120 photos and
// a photo list of 200, from reading the database to the file on disk. Median of 5 runs.
// With an output folder, the pages are also drawn as PNG files (pdftoppm -r 60) to look at.
// Not a test.
//
//   bench_order_report [png folder]
#include "BenchData.h"
#include "BenchLoad.h"
#include "core/app/AppContext.h"
#include "core/db/Sql.h"
#include "core/db/Tdm_Main.h"
#include "core/files/Records.h"
#include "core/files/Settings.h"
#include "core/orders/OrderReport.h"
#include "ui/orders/OrderReport.h"

#include <QApplication>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quorvi;
using bench::Padded;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

// Limit in milliseconds for the median of one whole run, reading the order and writing its PDF
// together.
constexpr double kGoalMs = 1000;

// Three services, so that prints, book and list each hold more than one group.
std::string Service(int index) {
  // The index wraps at three: 0, 1 and 2 give 00040, 00041 and 00042, and 3 gives 00040 again.
  // Callers put a five-digit photo number after it to form CHIAVE.
  return "000" + Padded(40 + index % 3, 2);
}

// Fills a new order with plain SQL instead of going through the order editor, so the flags and
// totals an editor would keep have to be written here by hand. Returns the order's code once
// everything is committed.
int64_t MakeOrder(db::Tdm_Main& module) {
  SQLite::Database& db = module.Db();
  const int64_t order = module.CreateOrder();
  const db::Value code(order);
  const char* formats[] = {"10x15", "13x18", "20x30", "30x45 su tela con cornice in legno"};
  // A hundred rows for each service, with photo numbers that run on instead of restarting: i = 100
  // is photo 00101 of service 00041, key 0004100101. Copies cycle from 1 to 7, which makes 1197
  // over the 300 rows.
  for (int i = 0; i < 300; ++i) {
    const std::string photo = Padded(i + 1, 5);
    db::Execute(db,
                "INSERT INTO STAMPE (CODORDINE, CHIAVE, SERVIZIO, FOTO, CODFORMATO, FORMATO, NUMEROCOPIE, PREZZO) "
                "VALUES (:O, :K, :S, :F, 'P', :FORMATO, :N, 1.10)",
                {{"O", code},
                 {"K", Service(i / 100) + photo},
                 {"S", Service(i / 100)},
                 {"F", photo},
                 {"FORMATO", formats[i % 4]},
                 {"N", 1 + i % 7}});
  }
  // Two copies at 89.90 are the 179.80 stored as IMPORTOLIBRI below, while TOTFOTOLIBRI counts the
  // book once. NUMEROFOTO has to agree with the number of FOTOL rows inserted next.
  db::Execute(db,
              "INSERT INTO FOTOLIBRI (CODORDINE, CODICEFOTOLIBRO, MODNUMBER, MODELLO, NUMEROPAGINE, NUMEROFOTO, "
              "FOTOCOPERTINA, PREZZO, NUMEROCOPIE) VALUES (:O, 'FL0000000001', 'B120', 'Libro grande', 60, 120, "
              "'00007', 89.90, 2)",
              {{"O", code}});
  // The database assigns the book's code, so it is read back as the highest one; this holds
  // because the book has just been inserted and nothing else writes here.
  const db::Value book = *db::QueryValue(db, "SELECT MAX(CODICE) AS C FROM FOTOLIBRI", {}, "C");
  // Splits the book 50, 50 and 20 photos over the three services.
  for (int i = 0; i < 120; ++i)
    db::Execute(db, "INSERT INTO FOTOL (CODFOTOLIBRO, CHIAVE, FOTO, COPERTINA) VALUES (:B, :K, :F, 0)",
                {{"B", book}, {"K", Service(i / 50) + Padded(i + 1, 5)}, {"F", Padded(i + 1, 5)}});
  // Splits the list 150 and 50, so it covers two services; index 150 is the first of 00041.
  for (int i = 0; i < 200; ++i)
    db::Execute(db, "INSERT INTO LISTAFOTO (CODORDINE, CHIAVE, FOTO) VALUES (:O, :K, :F)",
                {{"O", code}, {"K", Service(i / 150) + Padded(i + 1, 5)}, {"F", Padded(i + 1, 5)}});
  // The customer must exist before the update of ORDINI, which links the order to the highest
  // CODICE in ANAGRAFICA.
  db::Execute(db, "INSERT INTO ANAGRAFICA (NOME, COGNOME, INDIRIZZO, CAP, CITTA, PROVINCIA, TELEFONO, EMAIL, "
                  "NOMEDEST, COGNOMEDEST, INDIRIZZODEST, CAPDEST, CITTADEST, PROVINCIADEST) VALUES ('Maria', "
                  "'Esposito', 'Via Toledo 100', '80134', 'Napoli', 'NA', '081 555 1234', 'maria@example.org', "
                  "'Giuseppe', 'Esposito', 'Via Chiaia 12', '80121', 'Napoli', 'NA')");
  // Runs last because its subqueries add up the STAMPE rows already inserted. The list and book
  // totals are constants, so a change to the loops or the book above has to be repeated here.
  db::Execute(db,
              "UPDATE ORDINI SET CLIENTE = (SELECT MAX(CODICE) FROM ANAGRAFICA), ORDERMODE = 2, NOTE = :NOTE, "
              "TOTSTAMPE = (SELECT SUM(NUMEROCOPIE) FROM STAMPE WHERE CODORDINE = :O), "
              "IMPORTOSTAMPE = (SELECT SUM(IMPORTO) FROM STAMPE WHERE CODORDINE = :O), TOTLISTA = 200, "
              "TOTFOTOLIBRI = 1, IMPORTOLIBRI = 179.80, SHIPPINGCOST = 9, PAYCASH = 5 WHERE CODICE = :O",
              {{"O", code}, {"NOTE", "Consegnare dopo le 17, citofono Esposito. Grazie!"}});
  module.CommitRetaining();
  return order;
}

} // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Qt picks its platform plugin when the application object is built, so this has to come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  const fs::path pngFolder = argc > 1 ? fs::path(argv[1]) : fs::path();

  const fs::path root = fs::temp_directory_path() / ("quorvi-bench-report-" + std::to_string(::getpid()));
  app::AppContext ctx = bench::IdentityContext(root);
  ctx.OrderMode = ctx.PhotoBooks = ctx.PhotoLists = ctx.Videos = true;
  // Same figure as the LISTAFOTO rows and TOTLISTA in MakeOrder.
  ctx.PhotoListCount = 200;
  ctx.ActiveIdentity.Title = "Istituto Comprensivo Giovanni Pascoli - Sezione Primaria";

  int status = 0;
  {
    // The inner scope destroys the module before the temporary folder is deleted.
    db::Tdm_Main module(ctx);
    module.OpenDatabase();
    const int64_t order = MakeOrder(module);
    const fs::path pdf = root / "ordine.PDF";
    std::vector<double> samples;
    // Each run reads the order afresh and writes to the same path. A failed write ends the loop
    // without adding a sample, so the figures cover successful runs only.
    for (int run = 0; run < 5; ++run) {
      const auto start = Clock::now();
      const orders::OrderReportData data = orders::ReadOrderReport(module, ctx, order, true);
      std::string error;
      if (!ui::WriteOrderPdf(data, pdf, error)) {
        std::printf("PDF not written: %s\n", error.c_str());
        status = 1;
        break;
      }
      samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    if (!samples.empty()) {
      std::sort(samples.begin(), samples.end());
      // With five samples this is the third; if a failure left four, it is the upper of the two
      // middle ones.
      const double median = samples[samples.size() / 2];
      std::printf("order report PDF (300 prints, book of 120, list of 200): median %.1f ms, max %.1f ms, %zu runs, "
                  "%zu KB; %s %s\n",
                  median, samples.back(), samples.size(), static_cast<size_t>(fs::file_size(pdf) / 1024),
                  bench::GoalRatio(median, kGoalMs, "ms").c_str(), bench::LoadTag().c_str());
    }
    if (status == 0 && !pngFolder.empty()) {
      fs::create_directories(pngFolder);
      // QProcess::execute returns a negative value when the program cannot start or crashes, so
      // that case and a non-zero exit code both become status 1. pdftoppm adds the page number to
      // the R_report prefix.
      status = QProcess::execute(QStringLiteral("pdftoppm"),
                                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                  QString::fromStdString(pdf.string()),
                                  QString::fromStdString((pngFolder / "R_report").string())}) == 0
                   ? 0
                   : 1;
      std::printf("pages drawn to %s\n", (pngFolder / "R_report-*.png").c_str());
    }
  }
  // The PDF goes with the folder, which is why the pages are drawn before this.
  fs::remove_all(root);
  return status;
}
