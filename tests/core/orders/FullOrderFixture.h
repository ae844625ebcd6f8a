#pragma once
// An order with every kind of row, made through the order editor: prints, a special
// product, a complete photo book, list photos, a video, accessories and a customer.
#include "core/orders/OrderFileReader.h"
#include "core/orders/PrintsEditor.h"

#include "OrderFixture.h"

namespace quorvi::test {

class FullOrderFixture : public OrderFixture {
protected:
  // Prints are 1.10 each so that the database's sums carry a floating-point tail.
  void AddCustomer(const std::string& deliveryAddress = "Via Po 2") {
    Run("INSERT INTO ANAGRAFICA (NOME, COGNOME, INDIRIZZO, CAP, CITTA, PROVINCIA, NAZIONE, TELEFONO, CELLULARE,"
        " EMAIL, NOMEDEST, COGNOMEDEST, INDIRIZZODEST, CAPDEST, CITTADEST, PROVINCIADEST, NAZIONEDEST) VALUES"
        " ('Niccolò', 'Bianchi', 'Via Roma 1', '43100', 'Parma', 'PR', 'Italia', '0521 1', '333 2',"
        " 'cliente@quorvi.example', 'Luca', 'Neri', " +
        (deliveryAddress.empty() ? std::string("NULL") : "'" + deliveryAddress + "'") +
        ", '20100', 'Milano', 'MI', 'Italia');");
  }

  // prints print rows (photos 1..prints, 3 copies each at 1.10), a 20-photo book
  // with bookPhotos photos (cover on the first), list photos 1-2, one special, one
  // video and two accessories.
  orders::OrderEditor& MakeFullOrder(int prints = 3, int bookPhotos = 20) {
    AddFavourites(std::max(prints, 21));
    ctx.PhotoLists = true;
    ctx.PhotoListCount = 2;
    files::ServiceRecord video;
    video.Number = "00042";
    video.Videos = 1;
    video.VideoPrice = 20.0;
    ctx.Services = files::ServiceList{{"A", video}};
    WritePriceList(ctx.PriceListPath(0), {{"P11", "11x15", 1.10}});
    orders::OrderEditor& order = Open();

    using orders::PrintKind;
    for (int photo = 1; photo <= prints; ++photo) {
      prompts.Selections.push_back({"P11"});
      SelectFavourite(photo);
      EXPECT_TRUE(order.Prints().AddCurrentFavourite(PrintKind::Prints));
      EXPECT_TRUE(order.Prints().SetCopies(PrintKind::Prints, 3));
      EXPECT_TRUE(order.Prints().Save(PrintKind::Prints));
    }
    prompts.Selections.push_back({"S01"});
    SelectFavourite(4);
    EXPECT_TRUE(order.Prints().AddCurrentFavourite(PrintKind::Special));
    EXPECT_TRUE(order.Prints().ChooseFormat(PrintKind::Special));
    EXPECT_TRUE(order.Prints().Save(PrintKind::Special));

    prompts.Selections.push_back({"B20"});
    EXPECT_TRUE(order.Book().ChooseModel());
    for (int photo = 1; photo <= bookPhotos; ++photo) {
      SelectFavourite(photo);
      EXPECT_TRUE(order.Book().AddCurrentFavourite());
    }
    if (bookPhotos > 0) {
      EXPECT_TRUE(editor->Session().FotoL().Locate("FOTO", db::Value(Photo(1))));
      EXPECT_TRUE(order.Book().SetCover());
    }
    for (int photo = 1; photo <= 2; ++photo) {
      SelectFavourite(photo);
      EXPECT_TRUE(order.Lists().AddCurrentFavourite());
    }
    EXPECT_TRUE(order.Videos().AddHighlighted());
    EXPECT_TRUE(order.Accessories().AddHighlighted());
    order.Accessories().Table().Locate("CODFORMATO", db::Value("A25"));
    EXPECT_TRUE(order.Accessories().AddHighlighted());
    order.Session().RefreshOrder();
    return order;
  }
};

} // namespace quorvi::test
