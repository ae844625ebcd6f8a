#pragma once
// An order fixture over the demo studio's price lists for events, with their pictures,
// in place of the plain ones. The demo studio is built once per test suite.
#include "studio/Demo.h"

#include "core/orders/OrderFixture.h"
#include "support/TempDir.h"

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace quorvi::test {

class DemoListsFixture : public OrderFixture {
protected:
  static void SetUpTestSuite() {
    Studio = std::make_unique<TempDir>();
    studio::DemoOptions options;
    options.ProofWidth = 320;
    options.ProofHeight = 240;
    options.PreviewSide = 160;
    std::ostringstream log;
    studio::BuildDemoStudio(Studio->Path() / "studio", options, log);
  }
  static void TearDownTestSuite() { Studio.reset(); }

  void SetUp() override {
    OrderFixture::SetUp();
    const char* kinds[] = {"ST", "SP", "FL", "AC"};
    for (int i = 0; i < 4; ++i)
      std::filesystem::copy_file(Studio->Path() / "studio" / "quorvi" /
                                     (std::string("STUDIOLUMEN") + kinds[i] + ".lst"),
                                 ctx.PriceListPath(i), std::filesystem::copy_options::overwrite_existing);
  }

  static inline std::unique_ptr<TempDir> Studio;
};

} // namespace quorvi::test
