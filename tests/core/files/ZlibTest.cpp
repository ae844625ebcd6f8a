/*
 * Checks that compressed data unpacks to the same bytes, and that damaged, cut, empty or too large
 * streams throw ZlibError instead of returning partial data.
 */
#include "core/files/Zlib.h"

#include <gtest/gtest.h>

using namespace quorvi::files;

TEST(Zlib, RoundTripAndHeader) {
  std::vector<uint8_t> data(100000);
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<uint8_t>(i * 31 % 251);
  const auto packed = Deflate(data);
  ASSERT_GE(packed.size(), 2u);
  EXPECT_EQ(packed[0], 0x78); // zlib header, not raw deflate
  EXPECT_EQ(Inflate(packed), data);
}

TEST(Zlib, DamagedTruncatedAndOversizedStreamsAreErrors) {
  const std::vector<uint8_t> zeros(10 * 1024 * 1024, 0);
  const auto bomb = Deflate(zeros);
  // The limit applies to the unpacked size: 10 MiB of zeros fail at 1 MiB but pass when the limit
  // equals their exact size.
  EXPECT_THROW(Inflate(bomb, 1024 * 1024), ZlibError);
  EXPECT_EQ(Inflate(bomb, zeros.size()).size(), zeros.size());

  auto truncated = bomb;
  truncated.resize(truncated.size() / 2);
  EXPECT_THROW(Inflate(truncated), ZlibError);

  const std::vector<uint8_t> garbage = {1, 2, 3, 4, 5, 6};
  EXPECT_THROW(Inflate(garbage), ZlibError);
  EXPECT_THROW(Inflate({}), ZlibError);
}
