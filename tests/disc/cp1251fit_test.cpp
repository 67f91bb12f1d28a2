// Fetched texts made fit for the catalogue's code page: marks dropped, look-alike letters
// written out, and "?" only where nothing stands for a character.
#include <gtest/gtest.h>

#include "disc/cp1251fit.h"

namespace sorvo::test {
namespace {

TEST(FitCp1251Test, LettersWithoutAFormInTheCodePageBecomeTheirLookAlikes) {
  struct Case {
    const char* fetched;
    const char* fitted;
  };
  const Case cases[] = {
      {"Łódź", "Lodz"},                       // a letter of its own, then one with a mark
      {"Straße", "Strasse"},                  // one letter becomes two
      {"½ ¼ ¾", "1/2 1/4 3/4"},               // the fraction taken apart, its slash written out
      {"Ærø Œuvre Þór", "AEro OEuvre Thor"},  // ligatures and letters of their own
      {"Ёлка «№5» €", "Ёлка «№5» €"},         // what the code page holds stays as it is
      {"Tokyo 東京 ♪", "Tokyo ?? ?"},         // nothing stands for these
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QString::fromUtf8(c.fitted), disc::FitCp1251(QString::fromUtf8(c.fetched)))
        << c.fetched;
  }
}

}  // namespace
}  // namespace sorvo::test
