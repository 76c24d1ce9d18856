/*
 * Pins the blank, cut and number rules of the two text helpers with worked inputs.
 */
#include "app/text.h"

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(Centred, OddBlankGoesInFrontAndLeadingBlanksGo) {
  // The text has 19 characters, so (80 - 19 + 1) / 2 = 31 blanks precede it.
  EXPECT_EQ(centred("OPENING FILE: FREQS", 80).find('O'), 31u);  // column 32
  EXPECT_EQ(centred("  ab", 5), "  ab ");
  EXPECT_EQ(centred("abc", 4), " abc");
  EXPECT_EQ(centred("abcdef", 4), "abcd");
}

TEST(LocatorNumber, ReadsTheLeadingPlainNumber) {
  struct Case {
    const char* text;
    double value;
  };
  for (const Case& c : {Case{"460", 460}, Case{"460.375", 460.375}, Case{"", 0}, Case{"abc", 0},
                        Case{"46x0", 46}, Case{"1.2.3", 1.2}, Case{".5", 0.5}}) {
    // Streaming the text makes a failure name its case.
    EXPECT_DOUBLE_EQ(locator_number(c.text), c.value) << c.text;
  }
}

}  // namespace
}  // namespace app
