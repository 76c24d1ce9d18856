#include "screen/window_placement.h"

#include <gtest/gtest.h>

namespace screen {
namespace {

TEST(WindowPlacement, RowBelowElseAboveElseCentred) {
  struct Case {
    int reference, height, top;
  };
  const Case cases[] = {
      {6, 15, 7},                 // a given top row 7: exactly there
      {20, 15, 5},                // no room below row 20: ends on row 19
      {10, 15, 11},               // fits below row 10 (rows 11..25)
      {11, 15, 6},                // one row too low for below, too high for above: centred
      {0, 25, 1},                 // a full-height window at row 1
      {1, 25, 1},                 // no room anywhere: centred
      {24, 1, 25},  {25, 1, 24},  // nothing fits below the last row: above it
      {12, 24, 1},                // centred: (25 - 24) div 2 + 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(place_window_row(c.reference, c.height), c.top)
        << "reference " << c.reference << " height " << c.height;
  }
}

TEST(WindowPlacement, ColumnRightElseLeftElseCentred) {
  struct Placed {
    int reference, reference_width, width, left;
  };
  const Placed placed[] = {
      {22, 0, 38, 22},   // a given left column 22
      {30, 8, 43, 38},   // right of the field: columns 38..80
      {44, 8, 43, 2},    // no room right of the field: ends at its column (2..44)
      {20, 10, 60, 11},  // neither: centred, (80 - 60) div 2 + 1
      {0, 0, 10, 1},     // the reference column is clamped to 1
      {95, 0, 10, 71},   // ... and to 80, then ends there
      {1, 0, 80, 1},
  };
  for (const Placed& c : placed) {
    EXPECT_EQ(place_window_column(c.reference, c.reference_width, c.width), c.left)
        << "reference " << c.reference << "+" << c.reference_width << " width " << c.width;
  }
}

}  // namespace
}  // namespace screen
