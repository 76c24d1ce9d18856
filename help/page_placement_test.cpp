/*
 * Runs two tables, one of page positions and one of composed cells, with a trace naming the
 * failing row. Some position cases sit in pairs on either side of a limit, so a boundary that is
 * off by one changes a result. The composition cases lay different page cells over one shared
 * cell.
 */
#include "help/page_placement.h"

#include <gtest/gtest.h>

namespace help {
namespace {

// The cells are sized to match, though place_page reads only the dimensions. fixed_position keeps
// its default, which the table needs to be false.
Page page_of(int height, int width) {
  Page page;
  page.height = height;
  page.width = width;
  page.cells.resize(static_cast<std::size_t>(height * width));
  return page;
}

struct PlacementCase {
  const char* what;
  int height, width;
  Area area;
  WindowPosition expected;
};

// An area is row, column, width. In the third case 52 + 29 = 81 is past column 80, so the page
// goes to 32 - 30 = 2. A 25-row page centres at 13 - 25 / 2 = 1, because the division drops the
// half.
const PlacementCase kPlacements[] = {
    {"right of and below the field", 10, 30, {5, 10, 20}, {6, 30}},
    {"exactly fits to the right", 5, 30, {5, 31, 20}, {6, 51}},
    {"one column too wide: to the left", 5, 30, {5, 32, 20}, {6, 2}},
    {"neither side: centred across", 5, 60, {5, 30, 10}, {6, 11}},
    {"exactly fits below", 10, 20, {15, 1, 0}, {16, 1}},
    {"one row too tall: above", 10, 20, {16, 1, 0}, {6, 1}},
    {"neither above nor below: centred down", 20, 20, {12, 1, 0}, {3, 1}},
    {"full-screen page at the start area", 25, 80, {1, 1, 0}, {1, 1}},
    {"the main list's locator field", 12, 40, {22, 44, 9}, {10, 4}},
};

TEST(PagePlacement, NextToTheCurrentArea) {
  for (const PlacementCase& c : kPlacements) {
    SCOPED_TRACE(c.what);
    const WindowPosition position = place_page(page_of(c.height, c.width), c.area);
    EXPECT_EQ(c.expected, position);
    // These bounds hold whatever the table expects: a page of up to 25 by 80 must lie wholly on
    // the screen.
    EXPECT_GE(position.row, 1);
    EXPECT_LE(position.row + c.height - 1, platform::kRows);
    EXPECT_GE(position.column, 1);
    EXPECT_LE(position.column + c.width - 1, platform::kColumns);
  }
}

TEST(PagePlacement, FixedPageIgnoresTheArea) {
  Page page = page_of(5, 5);
  page.fixed_position = true;
  page.top_row = 3;
  page.left_column = 7;
  // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ((WindowPosition{3, 7}), place_page(page, {20, 70, 5}));
}

struct ComposeCase {
  const char* what;
  PageCell cell;
  bool monochrome;
  platform::Cell expected;
};

constexpr platform::Cell kBelow{'X', 0x1E};

// With flags 0x2C, 0x1E already has 0x08 and gains 0x80, giving 0x9E. Reversing 0x1E exchanges the
// 1 and the 6 and leaves 0x08 in place, giving 0x69.
const ComposeCase kCompositions[] = {
    {"plain cell", {'a', 0x4F, 0}, false, {'a', 0x4F}},
    {"show-through blank takes what is below", {' ', 0x4F, 0x20}, false, {'X', 0x1E}},
    {"show-through character keeps itself", {'a', 0x4F, 0x20}, false, {'a', 0x1E}},
    {"own attribute kept", {' ', 0x4F, 0x60}, false, {'X', 0x4F}},
    {"below made bright and blinking", {' ', 0x00, 0x2C}, false, {'X', 0x9E}},
    {"below reversed", {' ', 0x00, 0x22}, false, {'X', 0x69}},
    {"reverse flag without show-through changes nothing in colour",
     {'a', 0x1E, 0x02},
     false,
     {'a', 0x1E}},
    {"monochrome maps", {'a', 0x1E, 0}, true, {'a', 0x0F}},
    {"monochrome reverse flag maps as reversed", {'a', 0x1E, 0x02}, true, {'a', 0x78}},
    {"monochrome underline kept", {'a', 0x01, 0}, true, {'a', 0x01}},
};

TEST(ComposeCell, FlagsAndMonochrome) {
  for (const ComposeCase& c : kCompositions) {
    SCOPED_TRACE(c.what);
    const platform::Cell shown = compose_cell(c.cell, kBelow, c.monochrome);
    EXPECT_EQ(c.expected.character, shown.character);
    EXPECT_EQ(c.expected.attribute, shown.attribute);
  }
}

}  // namespace
}  // namespace help
