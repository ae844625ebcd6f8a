#pragma once
// An order's delivery-and-payment mode as ORDINI's ORDERMODE and the order file store
// it. The stored numbers are a contract with the studio and older databases; everything
// the program asks of a mode is asked here.
#include <array>
#include <cstdint>

namespace quorvi::db {

class OrderMode {
public:
  enum Code : int {
    School = 0, // an identity without modes: the order goes to the school on paper
    ShopTransfer = 1,
    ShipCashOnDelivery = 2,
    ShipTransfer = 3,
    ShopCard = 4,
    ShipCard = 5,
  };

  constexpr OrderMode(Code code = School) : Stored_(code) {}
  // Any stored number is kept as it was read; one outside the codes ships nothing and
  // takes no card.
  static constexpr OrderMode FromStored(int64_t stored) { return OrderMode(static_cast<int>(stored), 0); }
  // The first mode of a new order: the identity's first choice, or the school's.
  static constexpr OrderMode Initial(bool identityHasModes) { return identityHasModes ? ShopTransfer : School; }

  constexpr int Stored() const { return Stored_; }
  // One of the customer's choices 1-5 (not the school's paper order).
  constexpr bool IsChoice() const { return Stored_ >= ShopTransfer && Stored_ <= ShipCard; }
  constexpr bool IsSchool() const { return Stored_ == School; }
  // Sent by courier or post: a shipping cost and a delivery address.
  constexpr bool Ships() const {
    return Stored_ == ShipCashOnDelivery || Stored_ == ShipTransfer || Stored_ == ShipCard;
  }
  constexpr bool IsCard() const { return Stored_ == ShopCard || Stored_ == ShipCard; }
  constexpr bool CashOnDelivery() const { return Stored_ == ShipCashOnDelivery; }
  // Paid in advance by bank transfer: the receipt and the report carry the payment code.
  constexpr bool IsBankTransfer() const { return Stored_ == ShopTransfer || Stored_ == ShipTransfer; }

  friend constexpr bool operator==(OrderMode a, OrderMode b) { return a.Stored_ == b.Stored_; }

private:
  constexpr OrderMode(int stored, int) : Stored_(stored) {}
  int Stored_;
};

// The customer's choices, in the order the general-data page offers them.
inline constexpr std::array<OrderMode, 5> kModeChoices = {OrderMode::ShopTransfer, OrderMode::ShipCashOnDelivery,
                                                          OrderMode::ShipTransfer, OrderMode::ShopCard,
                                                          OrderMode::ShipCard};

} // namespace quorvi::db
