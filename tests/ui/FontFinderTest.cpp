/*
 * Checks how a list of wished font names is resolved against the installed families. Most tests
 * hand TFontFinder a fixed list, so the result doesn't depend on the machine; the last one uses
 * the system's fonts.
 */
#include "ui/app/FontFinder.h"

#include <QFontInfo>
#include <gtest/gtest.h>

using quorvi::ui::TFontFinder;

namespace {
// Contains a duplicate and two names with a bracketed part, which the finder has to treat
// differently.
const QStringList kInstalled = {"DejaVu Sans",     "Liberation Sans",   "Liberation Mono",
                                "Courier [Adobe]", "Nimbus Sans [URW]", "Liberation Sans"};
}

TEST(FontFinder, ListIsEditedDedupedAndSorted) {
  const TFontFinder finder(kInstalled);
  // The bracket moves to the front for Courier and is dropped for Nimbus Sans. Sorting is
  // case-sensitive, which puts "adobe courier" last.
  EXPECT_EQ(finder.Names(),
            QStringList({"DejaVu Sans", "Liberation Mono", "Liberation Sans", "Nimbus Sans", "adobe courier"}));
}

TEST(FontFinder, ExactThenAliasThenPartialThenDefault) {
  const TFontFinder finder(kInstalled);
  struct Case {
    const char* Names;
    const char* Expected;
  } cases[] = {
      {"Trebuchet MS,  liberation SANS ", "Liberation Sans"}, // exact pass, trimmed, any case
      {"Trebuchet MS,Schumacher Clean", "Times New Roman"},   // nothing fits
      {"sans-serif", "Arial"},                                // alias
      {"Monospace,Liberation Mono", "Liberation Mono"},       // exact beats alias
      {"Helvetica", "Arial"},
      {"Liberation Serif Pro", "Liberation Mono"}, // partial: first name containing "liberation"
      {"nimbus", "Nimbus Sans"},
      {"", "Times New Roman"},
      {",,", "Times New Roman"}, // empty names match nothing
  };
  // Alias and default results such as Arial and Times New Roman are returned although kInstalled
  // lacks them.
  for (const Case& c : cases)
    EXPECT_EQ(finder.Find(c.Names, ','), c.Expected) << c.Names;
  EXPECT_EQ(finder.Find("Foo;DejaVu Sans", ';'), "DejaVu Sans");
}

TEST(FontFinder, TrebuchetWhereInstalled) {
  const TFontFinder finder(QStringList{"Trebuchet MS", "Liberation Sans"});
  EXPECT_EQ(finder.Find("Trebuchet MS,Schumacher Clean", ','), "Trebuchet MS");
}

TEST(FontFinder, SystemFontsResolveToARealFamily) {
  const QFont font = quorvi::ui::FindFont("Arial,Liberation Sans", 13);
  EXPECT_EQ(font.family(), "Liberation Sans");
  EXPECT_EQ(font.pixelSize(), 13);
  // QFontInfo tells the family really used, so a silent substitution by Qt would fail here.
  EXPECT_EQ(QFontInfo(font).family(), "Liberation Sans");
}
