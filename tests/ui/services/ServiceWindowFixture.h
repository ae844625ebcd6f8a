#pragma once
// A fresh data folder on the local studio with the school identity active, and helpers
// to look at what the service windows drew.
#include "core/customer/ServiceDownload.h"

#include "core/customer/CustomerFixture.h"
#include "ui/WindowWatcher.h"

#include <QImage>
#include <QTest>

namespace quorvi::test {

class ServiceWindowTest : public CustomerServers {
protected:
  void SetUp() override {
    CustomerServers::SetUp();
    ActivateAndOpen("SCUOLAVERDI");
  }

  files::ServiceRecord& Service(size_t index) { return (*Context.Services)[index].second; }
  std::filesystem::path ServerFolder(const std::string& service) const {
    return Servers->Root() / "scuolaverdi" / service;
  }

  WindowWatcher Watcher;
};

// Whether any pixel of `area` is within a small distance of `colour`: the anti-aliased
// text of a cell keeps its pen colour in the middle of its strokes.
inline bool HasColour(const QImage& image, const QRect& area, const QColor& colour) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      if (qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green()) + qAbs(pixel.blue() - colour.blue()) <
          40)
        return true;
    }
  return false;
}

} // namespace quorvi::test
