/*
 * Runs the drawing calls and reads the result back from the display cells, the cursor fields and
 * the current area. The first group of tests draws at direct screen positions; the second opens a
 * layout, then assigns to its variables or asks for positions, with ROW choosing the repeat
 * element. Several checks rest on state left by an earlier call, such as a filled pattern, a
 * forced colour or the current area, so the order of calls within a test matters.
 */
#include "screen/draw.h"

#include <gtest/gtest.h>

#include "screen/attributes.h"
#include "screen/picture.h"
#include "screen/screen_test_fixture.h"

namespace screen {
namespace {

// Eight cells wide with four decimals, so 119.1 is shown as "119.1000"; the width checks below
// depend on that 8.
constexpr Picture kFrequency = make_picture(PictureKind::kNumeric, "zz9.9999", {.floating = true});

using Draw = ScreenTest;

TEST_F(Draw, ClearAreaForms) {
  struct Case {
    Arg row, column, rows, columns;
    Area cleared;
  };
  const Case cases[] = {
      {{}, {}, {}, {}, {1, 1, 25, 80}},  // no arguments: the whole screen
      {25, 1, 1, 80, {25, 1, 1, 80}},    // only the bottom row
      {10, 20, 0, 0, {10, 20, 16, 61}},  // 0 extents run to the edges
      {{}, 70, 2, {}, {1, 70, 2, 11}},   // omitted row 1, omitted columns to 80
      {24, 75, 5, 10, {24, 75, 2, 6}},   // cut to end on row 25 and column 80
      {30, 90, 3, 3, {25, 80, 1, 1}},    // row and column clamped first
  };
  for (const Case& c : cases) {
    // Refilled for each case, since the blanks of the case before would hide a cell wrongly
    // cleared or missed.
    fill_pattern();
    const SavedRectangle before = save_whole_screen();
    clear_area(c.row, c.column, c.rows, c.columns);
    // The current area becomes the rectangle after clamping and cutting, not the arguments: 24,
    // 75, 5, 10 leaves 25-24+1 = 2 rows and 80-75+1 = 6 columns.
    EXPECT_EQ(current_area(), c.cleared);
    for (int r = 1; r <= 25; ++r) {
      for (int col = 1; col <= 80; ++col) {
        // Cells are stored row by row from index 0, while rows and columns count from 1: row 25,
        // column 80 is 24*80+79 = 1999.
        const platform::Cell& old = before.cells[static_cast<std::size_t>((r - 1) * 80 + col - 1)];
        const bool inside = r >= c.cleared.row && r < c.cleared.row + c.cleared.rows &&
                            col >= c.cleared.column && col < c.cleared.column + c.cleared.columns;
        // With no colour forced, clearing changes the character only and the cell keeps its
        // attribute.
        const platform::Cell expected = inside ? platform::Cell{' ', old.attribute} : old;
        ASSERT_EQ(display().at(r, col), expected) << r << "," << col;
      }
    }
  }
}

TEST_F(Draw, ClearAreaWithForcedColourWritesTheBlanksInIt) {
  fill_pattern();
  // The foreground goes in the low four bits and the background in the high four, so 2 on 0 is
  // 0x02, and 14 on 1 further down is 0x1E.
  set_color(2, 0);
  clear_area(25, 1, 1, 80);
  EXPECT_EQ(display().at(25, 1), (platform::Cell{' ', 0x02}));
  EXPECT_EQ(display().at(25, 80), (platform::Cell{' ', 0x02}));
  EXPECT_NE(attribute(24, 1), 0x02);
}

TEST_F(Draw, ScrollAreaMovesCharactersAndLeavesAttributes) {
  struct Case {
    Arg count;
    std::string after;  // the first column of rows 1..5 after scrolling
  };
  const Case cases[] = {
      {{}, "BCDE "}, {0, "BCDE "},                                // omitted and 0 count as 1
      {2, "CDE  "},  {-1, " ABCD"}, {-3, "   AB"}, {5, "     "},  // everything moves out
      {26, "BCDE "},                                              // beyond 25 counts as 1
  };
  for (const Case& c : cases) {
    for (int r = 1; r <= 5; ++r) {
      // Each row gets its own letter and an attribute equal to its row number, so a moved
      // attribute would show up at once.
      display().at(r, 1) = {static_cast<std::uint8_t>('A' + r - 1), static_cast<std::uint8_t>(r)};
    }
    display().at(6, 1) = {'Z', 0x66};
    // A positive count moves text up and a negative one down: 2 turns "ABCDE" into "CDE  ", and -3
    // puts A in row 4 and B in row 5.
    scroll_area(1, 1, 5, 1, c.count);
    EXPECT_EQ(row_text(1, 1, 1) + row_text(2, 1, 1) + row_text(3, 1, 1) + row_text(4, 1, 1) +
                  row_text(5, 1, 1),
              c.after)
        << (c.count ? *c.count : 999);
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(attribute(r, 1), r) << "attributes stay";
    EXPECT_EQ(display().at(6, 1), (platform::Cell{'Z', 0x66})) << "outside the area";
    EXPECT_EQ(current_area(), (Area{1, 1, 5, 1}));
  }
}

TEST_F(Draw, ScrollAreaFillsEmptiedLinesInTheForcedColour) {
  fill_pattern();
  set_color(14, 1);
  scroll_area(1, 1, 3, 4, 1);
  // Only row 3 is emptied by a scroll of one line, so it alone takes the forced colour; row 2
  // receives characters and keeps its attributes.
  EXPECT_EQ(display().at(3, 4), (platform::Cell{' ', 0x1E}));
  EXPECT_NE(attribute(2, 4), 0x1E);
}

TEST_F(Draw, PutTextWritesCharactersOnlyUnlessAColourIsForced) {
  fill_pattern();
  const std::uint8_t kept = attribute(24, 3);
  put_text(24, 3, "Mondays stink !!!");
  EXPECT_EQ(row_text(24, 3, 17), "Mondays stink !!!");
  EXPECT_EQ(attribute(24, 3), kept);
  EXPECT_EQ(current_area(), (Area{24, 3, 1, 17}));

  set_color(2, 0);
  // The omitted row and column come from the area the first put_text left, 24 and 3, so nothing
  // may move the current area in between.
  put_text({}, {}, "next");  // at the current area
  EXPECT_EQ(row_text(24, 3, 4), "next");
  EXPECT_EQ(attribute(24, 3), 0x02);
}

TEST_F(Draw, PutTextIsCutAtTheRightEdgeAndFormatsThroughAPicture) {
  // From column 78 just three cells remain, 78 to 80, so the text is cut rather than wrapped.
  put_text(2, 78, "Today");
  EXPECT_EQ(row_text(2, 78, 3), "Tod");
  EXPECT_EQ(current_area(), (Area{2, 78, 1, 3}));
  put_text(5, 1, 146.52, &kFrequency);
  EXPECT_EQ(row_text(5, 1, 8), "146.5200");
  const Picture name = string_picture(6);
  put_text(6, 1, "ab", &name);
  EXPECT_EQ(current_area(), (Area{6, 1, 1, 6})) << "padded to the picture's width";
  put_text(7, 1, 12.0);
  EXPECT_EQ(row_text(7, 1, 3), "12 ");
}

TEST_F(Draw, PlaceCursorShowsOrHides) {
  place_cursor(22, 44);
  EXPECT_EQ(display().cursor_row, 22);
  EXPECT_EQ(display().cursor_column, 44);
  EXPECT_EQ(display().cursor_shape, platform::cursor_shape::kNormal);
  // Leaving out the column is what hides the cursor.
  place_cursor(22);
  EXPECT_TRUE(platform::cursor_shape::is_hidden(display().cursor_shape));
  place_cursor(40, 99);
  EXPECT_EQ(display().cursor_row, 25);
  EXPECT_EQ(display().cursor_column, 80);
  machine_.set_monochrome(true);
  place_cursor(1, 1);
  EXPECT_EQ(display().cursor_shape, 0x0B0D) << "scan lines 11-13 of the monochrome adapter";
}

class ScreenVariables : public ScreenTest {
 protected:
  static constexpr ScreenVariable KEYWORD{1};
  static constexpr ScreenVariable FREQUENCY{2};
  static constexpr ScreenVariable UP{3};
  // ROW and value stand before layout because members are initialised in declaration order and the
  // layout's initialiser uses both.
  int ROW = 1;
  double value = 0;
  // Item positions count from the layout's top left corner: KEYWORD at 4, 2 lands on row 3+4-1 = 6
  // and column 11+2-1 = 12 in element 1, and each further element lies one row lower.
  const Layout layout{{.attribute = 0x1E, .height = 20, .width = 60, .top = 3, .left = 11},
                      {
                          string_variable(1, 50, UP, 1, 0x1F),
                          repeat(15, 1, 1, 0, runtime::Variable(ROW)),
                          string_variable(4, 2, KEYWORD, 10, 0x1C).in_group(1),
                          screen::display(4, 14, FREQUENCY, kFrequency, 0x1B).in_group(1),
                          point(4, 1, 1, 58, runtime::Variable(ROW), kUnder, 0)
                              .in_group(1)
                              .with_flags(item_flag::kSelectedReverse),
                          entry(20, 2, kFrequency, runtime::Variable(value), 0x0A, 0x4E),
                      }};
};

TEST_F(ScreenVariables, AssignmentWritesInTheElementTheIndexNames) {
  open_screen(layout);
  // Changed after the screen is open: the index is looked up at each assignment, so element 3 puts
  // the text on row 6+2 = 8.
  ROW = 3;
  assign(KEYWORD, "AIRCRAFT");
  assign(FREQUENCY, 119.1);
  EXPECT_EQ(row_text(8, 12, 10), "AIRCRAFT  ");
  EXPECT_EQ(attribute(8, 12), 0x1C);
  EXPECT_EQ(row_text(8, 24, 8), "119.1000");
  EXPECT_EQ(attribute(8, 24), 0x1B);
  ROW = 99;  // outside the group: element 1
  assign(KEYWORD, "a much longer text than ten");
  // The eleventh cell, column 22, lies between KEYWORD and FREQUENCY and must stay blank.
  EXPECT_EQ(row_text(6, 12, 11), "a much lon ") << "cut to the variable's length";
  assign(UP, "\x18");
  EXPECT_EQ(character(3, 60), '\x18');
  assign(ScreenVariable{42}, "nothing");  // not a variable of this screen
}

TEST_F(ScreenVariables, PositionsAndSizesOfFieldsVariablesScreensAndTheCurrentArea) {
  open_screen(layout);
  ROW = 2;
  struct Case {
    int row, column, height, width;
  };
  // Field numbers count only the point and entry items, so the variables ahead of them in the
  // layout take no number.
  const auto of_field = [](int field) {
    return Case{row_of(field), column_of(field), height_of(field), width_of(field)};
  };
  const auto of_variable = [](ScreenVariable name) {
    return Case{row_of(name), column_of(name), height_of(name), width_of(name)};
  };
  const auto expect = [](Case got, Case want) {
    EXPECT_EQ(got.row, want.row);
    EXPECT_EQ(got.column, want.column);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.width, want.width);
  };
  expect(of_field(1), {7, 11, 1, 58});  // the point field in element 2
  expect(of_field(2), {22, 12, 1, 8});
  expect(of_field(3), {0, 0, 0, 0});  // no such field
  expect(of_variable(FREQUENCY), {7, 24, 1, 8});
  expect(of_variable(UP), {3, 60, 1, 1});
  expect(of_variable(ScreenVariable{9}), {0, 0, 0, 0});
  expect({row_of(layout), column_of(layout), height_of(layout), width_of(layout)}, {3, 11, 20, 60});
  set_current_area({22, 44, 1, 8});
  expect({row_of(), column_of(), height_of(), width_of()}, {22, 44, 1, 8});
}

}  // namespace
}  // namespace screen
