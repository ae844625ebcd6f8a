#pragma once
// Orders confirmed against the local studio's mail server: a real identity with a
// customer, the studio's settings, a recording PDF writer, printer and browser, and the
// mails each order produced.
#include "core/app/StudioSettings.h"
#include "core/orders/ConfirmOrder.h"

#include "FullOrderFixture.h"
#include "support/ParsedMail.h"
#include "support/StudioServers.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quorvi::test {

class ConfirmOrderFixture : public FullOrderFixture {
protected:
  void SetUp() override {
    FullOrderFixture::SetUp();
    ctx.Settings = app::LoadStudioSettings(StudioServers::Get().ClientIni().parent_path(), {});
    ctx.OrdersFolder = dir / "ordini";
    services.WritePdf = [this](const orders::OrderReportData& data, const std::filesystem::path& file, std::string&) {
      ++PdfWrites;
      Reported = data;
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out << "%PDF-1.4\n% " << data.OrderNumber << "\n%%EOF\n";
      return static_cast<bool>(out.flush());
    };
    services.Print = [this](const orders::OrderReportData&) { return ++Prints > 0; };
    services.OpenUrl = [this](const std::string& url) {
      Opened.push_back(url);
      return BrowserWorks;
    };
    services.OpenFile = [this](const std::filesystem::path& file) {
      OpenedFiles.push_back(file);
      return true;
    };
  }

  // One print of three copies at 1.10: the database's total is 3.3000000000000003.
  orders::OrderEditor& SmallOrder(int mode) {
    AddCustomer();
    AddFavourites(2);
    WritePriceList(ctx.PriceListPath(0), {{"P11", "11x15", 1.10}});
    orders::OrderEditor& order = Open();
    prompts.Selections.push_back({"P11"});
    SelectFavourite(2);
    EXPECT_TRUE(order.Prints().AddCurrentFavourite(orders::PrintKind::Prints));
    EXPECT_TRUE(order.Prints().SetCopies(orders::PrintKind::Prints, 3));
    EXPECT_TRUE(order.Prints().Save(orders::PrintKind::Prints));
    order.Summary().ChooseMode(db::OrderMode::FromStored(mode));
    return order;
  }

  orders::ConfirmResult Confirm(orders::SchoolReceipt school = {}) {
    prompts.Answers.push_back(true);
    return orders::ConfirmOrder(*editor, school, services);
  }

  std::string Number() { return editor->Session().Ordini().Get("NUMORDINE").AsString(); }
  bool Closed() { return Count("CHIUSO") == 1; }

  // The mails of this order whose subject starts so.
  std::vector<nlohmann::json> Mails(const std::string& subject,
                                    std::chrono::milliseconds wait = std::chrono::seconds(5)) {
    std::vector<nlohmann::json> found;
    for (const StoredMail& stored : StudioServers::Get().WaitForMails(Number(), wait)) {
      nlohmann::json mail = ParseMail(stored.File);
      mail["envelope"] = stored.Envelope;
      if (mail["headers"]["subject"][0].get<std::string>().rfind(subject, 0) == 0)
        found.push_back(std::move(mail));
    }
    return found;
  }

  // A line of the mails' templates; two of its names are followed by two blanks.
  static std::string Meta(const std::string& name, const std::string& content) {
    const bool wide = name == "qvImporto" || name == "qvAllegato";
    return "<META NAME=\"" + name + "\"" + (wide ? "  " : " ") + "CONTENT=\"" + content + "\">";
  }

  orders::ConfirmServices services;
  int PdfWrites = 0, Prints = 0;
  std::optional<orders::OrderReportData> Reported; // what the last PDF drew
  std::vector<std::string> Opened;
  std::vector<std::filesystem::path> OpenedFiles;
  bool BrowserWorks = true;
};

} // namespace quorvi::test
