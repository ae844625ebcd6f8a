#pragma once
// Orders made through the order editor for the report's tests: prints at a price whose
// sums are not exact in binary (1.10), a photo list, a photo book, a video, an accessory,
// a customer with a delivery address and a note.
#include "core/orders/OrderReport.h"

#include "OrderFixture.h"

#include <algorithm>
#include <string>

namespace quorvi::test {

struct OrderContents {
  int Prints = 2; // rows, photos 1..n; the first is of 1.10 a copy
  int FirstCopies = 3;
  int ListPhotos = 0; // photos 1..n of service 00042, then 3 of service 00051
  int BookPhotos = 0; // of a book of model B20 (20 photos) when > 0
  bool Video = false;
  bool Accessory = false;
  int Mode = 2;
  bool Customer = true;
};

class OrderReportFixture : public OrderFixture {
protected:
  void SetUp() override {
    OrderFixture::SetUp();
    WritePriceList(ctx.PriceListPath(0), {{"P11", "11x15", 1.10}});
    ctx.ActiveIdentity.Title = "Scuola Primaria Rossi";
    ctx.Settings.StudioName = "Studio Fotografico Verdi";
    ctx.PhotoLists = true;
    ctx.PhotoListCount = 15;
    ctx.Videos = true;
    files::ServiceRecord video;
    video.Number = "00042";
    video.Description = "Recita";
    video.Videos = 1;
    video.VideoPrice = 19.90;
    ctx.Services = files::ServiceList{{"A", video}};
  }

  int64_t AddCustomer() {
    Run("INSERT INTO ANAGRAFICA (NOME, COGNOME, INDIRIZZO, CAP, CITTA, PROVINCIA, TELEFONO, CELLULARE, EMAIL, "
        "NOMEDEST, COGNOMEDEST, INDIRIZZODEST, CAPDEST, CITTADEST, PROVINCIADEST) VALUES ('Mario', 'Bianchi', "
        "'Via Garibaldi 3', '20100', 'Milano', 'MI', '02 123456', '333 1234567', 'mario@example.org', 'Anna', "
        "'Neri', 'Corso Italia 8', '10100', 'Torino', 'TO')");
    return Scalar("SELECT MAX(CODICE) FROM ANAGRAFICA").AsInteger();
  }

  // Makes the order and returns its code.
  int64_t MakeOrder(const OrderContents& contents) {
    const int favourites = std::max({contents.Prints, contents.ListPhotos, contents.BookPhotos, 1});
    AddFavourites(favourites);
    AddFavourites(3, 1, "00051");
    orders::OrderEditor& order = Open();
    for (int photo = 1; photo <= contents.Prints; ++photo) {
      prompts.Selections = {{photo == 1 ? "P11" : "P10"}};
      SelectFavourite(photo);
      EXPECT_TRUE(order.Prints().AddCurrentFavourite(orders::PrintKind::Prints));
      if (photo == 1) {
        EXPECT_TRUE(order.Prints().SetCopies(orders::PrintKind::Prints, contents.FirstCopies));
      }
      EXPECT_TRUE(order.Prints().Save(orders::PrintKind::Prints));
    }
    if (contents.ListPhotos > 0) {
      for (int photo = 1; photo <= contents.ListPhotos; ++photo) {
        SelectFavourite(photo);
        EXPECT_TRUE(order.Lists().AddCurrentFavourite());
      }
      for (int photo = 1; photo <= 3; ++photo) {
        SelectFavourite(photo, "00051");
        EXPECT_TRUE(order.Lists().AddCurrentFavourite());
      }
    }
    if (contents.BookPhotos > 0) {
      prompts.Selections = {{"B20"}};
      EXPECT_TRUE(order.Book().ChooseModel());
      for (int photo = 1; photo <= contents.BookPhotos; ++photo) {
        SelectFavourite(photo);
        EXPECT_TRUE(order.Book().AddCurrentFavourite());
      }
    }
    if (contents.Video) {
      EXPECT_TRUE(order.Videos().AddHighlighted());
    }
    if (contents.Accessory) {
      order.Accessories().Table().Locate("CODFORMATO", db::Value("A24"));
      EXPECT_TRUE(order.Accessories().AddHighlighted());
    }
    order.Summary().ChooseMode(db::OrderMode::FromStored(contents.Mode));
    if (contents.Customer)
      order.Session().ChangeCustomer(AddCustomer());
    EXPECT_TRUE(order.Session().SetCustomerNote("Consegnare al mattino"));
    module->CommitRetaining();
    return order.OrderCode();
  }

  orders::OrderReportData Report(int64_t code, bool withCharges = true) {
    return orders::ReadOrderReport(*module, ctx, code, withCharges);
  }
};

} // namespace quorvi::test
