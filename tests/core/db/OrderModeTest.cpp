#include "core/db/OrderMode.h"

#include <gtest/gtest.h>

using quorvi::db::OrderMode;

namespace {

struct ModeCase {
  int Stored;
  bool Choice, Ships, Card, CashOnDelivery;
};

// The stored numbers are the studio's; 7 and -1 come from a damaged or newer database.
constexpr ModeCase kModes[] = {
    {0, false, false, false, false}, {1, true, false, false, false},   {2, true, true, false, true},
    {3, true, true, false, false},   {4, true, false, true, false},    {5, true, true, true, false},
    {7, false, false, false, false}, {-1, false, false, false, false},
};

} // namespace

TEST(OrderModeTest, WhatEachStoredModeShipsAndHowItIsPaid) {
  for (const ModeCase& c : kModes) {
    SCOPED_TRACE(c.Stored);
    const OrderMode mode = OrderMode::FromStored(c.Stored);
    EXPECT_EQ(mode.Stored(), c.Stored); // kept as read, also when it is no mode
    EXPECT_EQ(mode.IsChoice(), c.Choice);
    EXPECT_EQ(mode.Ships(), c.Ships);
    EXPECT_EQ(mode.IsCard(), c.Card);
    EXPECT_EQ(mode.CashOnDelivery(), c.CashOnDelivery);
    EXPECT_EQ(mode.IsSchool(), c.Stored == 0);
  }
  EXPECT_EQ(OrderMode::Initial(true), OrderMode::ShopTransfer);
  EXPECT_EQ(OrderMode::Initial(false), OrderMode::School);
}
