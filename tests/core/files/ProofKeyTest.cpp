#include "core/files/ProofKey.h"

#include <gtest/gtest.h>

using quorvi::files::ProofKey;

TEST(ProofKeyTest, SplitsIntoServiceAndProofAndJoinsBack) {
  struct Case {
    const char* Key;
    const char* Service;
    const char* Proof;
  };
  // Keys other programs wrote may be short or long; the service is never cut into.
  for (const Case& c : {Case{"0001200345", "00012", "00345"}, Case{"00012", "00012", ""}, Case{"001", "001", ""},
                        Case{"", "", ""}, Case{"00012003456", "00012", "003456"}}) {
    SCOPED_TRACE(c.Key);
    const ProofKey key = ProofKey::Parse(c.Key);
    EXPECT_EQ(key.Service(), c.Service);
    EXPECT_EQ(key.Proof(), c.Proof);
    EXPECT_EQ(key.Text(), c.Key);
  }
  EXPECT_EQ(ProofKey("00012", "00345").Text(), "0001200345");
}
