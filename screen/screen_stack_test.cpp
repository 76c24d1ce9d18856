/*
 * Opens and closes screens on a headless machine and checks the display memory and the state of
 * the screen on top of the stack. The fixture resets settings, machine and stack around each test,
 * so a forced colour or monochrome display does not reach the next one. An open screen refers to
 * its layout by address, so a layout has to outlive its screen. Item positions count from 1 at the
 * screen's own top left corner.
 */
#include "screen/screen_stack.h"

#include <gtest/gtest.h>

#include "screen/attributes.h"
#include "screen/draw.h"
#include "screen/picture.h"
#include "screen/screen_test_fixture.h"

namespace screen {
namespace {

constexpr Picture kFrequency = make_picture(PictureKind::kNumeric, "zz9.9999", {.floating = true});

// Without top and left the window has no position of its own, and opening derives one from the
// current area.
Layout window(int height, int width, Position top = {}, Position left = {},
              std::uint8_t attribute = 0x5E) {
  return Layout{
      {.attribute = attribute, .height = height, .width = width, .top = top, .left = left}, {}};
}

using ScreenStack = ScreenTest;

TEST_F(ScreenStack, WindowWithGivenPositionOpensThereAndIsBlankInItsColour) {
  fill_pattern();
  const Layout layout = window(15, 38, 7, 22);
  open_screen(layout);
  ASSERT_NE(top_screen(), nullptr);
  EXPECT_EQ(top_screen()->top, 7);
  EXPECT_EQ(top_screen()->left, 22);
  EXPECT_EQ(row_text(7, 22, 38), std::string(38, ' '));
  // The window covers rows 7 to 21 and columns 22 to 59, so this is its last cell.
  EXPECT_EQ(attribute(21, 59), 0x5E);
  EXPECT_EQ(character(6, 22), 'a' + (6 + 22) % 26) << "above the window untouched";
  EXPECT_EQ(character(7, 60), 'a' + (7 + 60) % 26) << "right of the window untouched";
  EXPECT_EQ(current_attribute(), 0x5E);
}

TEST_F(ScreenStack, WindowWithoutPositionOpensNextToTheCurrentArea) {
  struct Case {
    Area field;
    int height, width, top, left;
  };
  // The screen has 25 rows and 80 columns. First case: top is 20 - 15 = 5, left is 10 + 8 = 18.
  // Second: top is (25 - 15) / 2 + 1 = 6, left is (80 - 70) / 2 + 1 = 6. Third: top is 3 + 1 = 4;
  // starting at column 52 would end at 94, so left is 44 - 43 + 1 = 2.
  const Case cases[] = {
      {{20, 10, 1, 8}, 15, 38, 5, 18},  // no room below row 20: above, right of the field
      {{11, 30, 1, 20}, 15, 70, 6, 6},  // fits neither way: centred both ways
      {{3, 44, 1, 8}, 5, 43, 4, 2},     // below; no room right: ends at the field's column
  };
  for (const Case& c : cases) {
    set_current_area(c.field);
    const Layout layout = window(c.height, c.width);
    open_screen(layout);
    EXPECT_EQ(top_screen()->top, c.top) << c.field.row;
    EXPECT_EQ(top_screen()->left, c.left) << c.field.column;
    close_screen(layout);
  }
}

TEST_F(ScreenStack, ClosingRestoresCharactersColoursCursorPositionAndShape) {
  fill_pattern();
  // Set straight on the display, so closing can bring these values back only if opening read them
  // from the machine.
  display().cursor_row = 3;
  display().cursor_column = 9;
  display().cursor_shape = platform::cursor_shape::kInsert;
  const SavedRectangle before = save_whole_screen();

  const Layout layout = window(5, 43, 10, 20);
  open_screen(layout);
  place_cursor(12, 25);
  put_text(12, 25, "written in the window");
  close_screen(layout);

  EXPECT_EQ(open_screen_count(), 0u);
  EXPECT_EQ(save_whole_screen().cells, before.cells);
  EXPECT_EQ(display().cursor_row, 3);
  EXPECT_EQ(display().cursor_column, 9);
  EXPECT_EQ(display().cursor_shape, platform::cursor_shape::kInsert);
}

TEST_F(ScreenStack, SavedInColourRestoredOnMonochromePassesTheMapping) {
  display().at(10, 20) = {'x', 0x1E};
  const Layout layout = window(1, 1, 10, 20);
  open_screen(layout);
  // Switched while the window is open: the saved cell still holds 0x1E and has to be mapped on its
  // way back, to bright white on black.
  machine_.set_monochrome(true);
  close_screen(layout);
  EXPECT_EQ(display().at(10, 20), (platform::Cell{'x', 0x0F}));
}

TEST_F(ScreenStack, CloseOfAScreenNotOnTopDoesNothing) {
  const Layout lower = window(5, 10, 2, 2);
  const Layout upper = window(5, 10, 12, 12, 0x3F);
  open_screen(lower);
  open_screen(upper);
  close_screen(lower);
  EXPECT_EQ(open_screen_count(), 2u);
  close_screen(upper);
  EXPECT_EQ(current_attribute(), 0x5E) << "the current attribute is the screen's below";
}

TEST_F(ScreenStack, FullScreenDiscardsTheStackAndClosingTheLastClearsTheScreen) {
  const Layout a_window = window(5, 10, 2, 2);
  // No height or width means the full screen. Opening it drops a_window without a close call, so
  // the count is 1, not 2.
  const Layout full{{.attribute = 0x1E}, {}};
  open_screen(a_window);
  open_screen(full);
  EXPECT_EQ(open_screen_count(), 1u);
  put_text(1, 1, "text");
  close_screen(full);
  EXPECT_EQ(open_screen_count(), 0u);
  // With no screen left below, the text gives way to blanks in the closed screen's colour.
  EXPECT_EQ(row_text(1, 1, 4), "    ");
  EXPECT_EQ(attribute(25, 80), 0x1E);
}

TEST_F(ScreenStack, ProcedureClosesOnlyTheScreensItOpened) {
  fill_pattern();
  const SavedRectangle before = save_whole_screen();
  const Layout outer_window = window(5, 10, 2, 2);
  const Layout inner_window = window(5, 10, 12, 12);
  {
    Procedure outer;
    open_screen(outer_window);
    {
      Procedure inner;
      open_screen(inner_window);
      open_screen(window(3, 3, 20, 20));  // a temporary: closed before it goes
      close_screen(*top_screen()->layout);
      // No close call follows, so it is the end of inner's scope that has to take this screen off.
      open_screen(inner_window);
    }
    EXPECT_EQ(open_screen_count(), 1u);
    EXPECT_EQ(top_screen()->layout, &outer_window);
  }
  EXPECT_EQ(open_screen_count(), 0u);
  EXPECT_EQ(save_whole_screen().cells, before.cells);
}

TEST_F(ScreenStack, ItemWithoutColourTakesThePaintAreaUnderIt) {
  // Item row r lands on screen row 5 + r - 1 and column c on 10 + c - 1. The paint area covers
  // rows 6 to 8 and columns 11 to 20, so the first text starts on it at 7, 12, while the other two
  // land on the bare window in rows 12 and 13.
  const Layout layout{{.attribute = 0x3F, .height = 10, .width = 40, .top = 5, .left = 10},
                      {
                          paint(2, 2, 3, 10, 0x70),
                          text(3, 3, "on paint", kUnder),
                          text(8, 3, "on screen", kUnder),
                          text(9, 3, "bright", Colour{0, item_flag::kUnder | item_flag::kBright}),
                      }};
  open_screen(layout);
  EXPECT_EQ(row_text(7, 12, 8), "on paint");
  EXPECT_EQ(attribute(7, 12), 0x70);
  EXPECT_EQ(attribute(6, 11), 0x70) << "the paint area itself";
  EXPECT_EQ(attribute(12, 12), 0x3F);
  EXPECT_EQ(attribute(13, 12), 0x3F) << "0x3F is bright already";
}

TEST_F(ScreenStack, ForcedColourOpensScreensInItAndReversesTheirSelectedColour) {
  set_color(15, 4);  // bright white on red
  double value = 0;
  const Layout layout{{.attribute = 0x1E},
                      {
                          text(2, 2, "Label", 0x1C),
                          entry(3, 2, kFrequency, runtime::Variable(value), 0x1B, 0x4E),
                          entry(4, 2, kFrequency, runtime::Variable(value), 0x1B, 0)
                              .with_flags(item_flag::kSelectedReverse),
                      }};
  open_screen(layout);
  const OpenScreen& screen = *top_screen();
  EXPECT_EQ(screen.attribute, 0x4F);
  EXPECT_EQ(attribute(1, 1), 0x4F);
  EXPECT_EQ(attribute(2, 2), 0x4F);
  EXPECT_EQ(screen.working_attribute(screen.field(1)), 0x4F);
  // Reversing swaps the two colours and leaves the bright bit with the foreground: 0x4F becomes
  // background 7 and foreground 4 + 8, which is 0x7C. The field's own selected colour 0x4E gives
  // way to the forced one.
  EXPECT_EQ(screen.selected_attribute(screen.field(1)), 0x7C);
  EXPECT_EQ(screen.selected_attribute(screen.field(2)), 0x7C);
}

TEST_F(ScreenStack, MainMenuBarIsTheReverseOfTheRowColourWithoutBright) {
  int row = 1;
  const Layout layout{{.attribute = 0x1E},
                      {
                          repeat(15, 1, 1, 0, runtime::Variable(row)),
                          point(6, 2, 1, 78, runtime::Variable(row), kUnder, 0)
                              .in_group(1)
                              .with_flags(item_flag::kSelectedReverse),
                      }};
  open_screen(layout);
  // The point is field 1, as a repeat is not a field. Swapping colours 1 and 6 of 0x1E without the
  // bright bit gives 0x61; keeping the bit would give 0x69.
  EXPECT_EQ(top_screen()->selected_attribute(top_screen()->field(1)), 0x61);
}

TEST_F(ScreenStack, MonochromeDisplayOpensInMappedColours) {
  machine_.set_monochrome(true);
  const Layout layout{{.attribute = 0x1E},
                      {
                          text(1, 1, "u", 0x01),
                          text(2, 1, "r", 0x70),
                          text(3, 1, "i", 0x44),
                      }};
  open_screen(layout);
  // The screen's 0x1E becomes bright white on black. Underline 0x01 and reverse 0x70 pass
  // unchanged, and 0x44, with equal foreground and background, stays invisible as 0x00.
  EXPECT_EQ(attribute(10, 10), 0x0F);
  EXPECT_EQ(attribute(1, 1), 0x01);
  EXPECT_EQ(attribute(2, 1), 0x70);
  EXPECT_EQ(attribute(3, 1), 0x00);
}

TEST_F(ScreenStack, SnapshotPaintAreasShowTheScreenBelow) {
  fill_pattern();
  const SavedRectangle before = save_whole_screen();
  const Layout layout{
      {.flags = screen_flag::kSnapshot,
       .attribute = 0x07,
       .height = 10,
       .width = 20,
       .top = 5,
       .left = 5},
      {
          paint(1, 1, 1, 20, Colour{0x4E, item_flag::kFromSnapshot}),
          paint(2, 1, 1, 20, Colour{0, item_flag::kFromSnapshot | item_flag::kUnder}),
          paint(3, 1, 1, 20, 0x4E),
      }};
  open_screen(layout);
  for (int c = 5; c < 25; ++c) {
    // The saved cells run row by row from index 0, so screen row 5 starts at 4 * 80.
    const platform::Cell& first = before.cells[static_cast<std::size_t>(4 * 80 + c - 1)];
    const platform::Cell& second = before.cells[static_cast<std::size_t>(5 * 80 + c - 1)];
    EXPECT_EQ(display().at(5, c), (platform::Cell{first.character, 0x4E})) << c;
    // With kUnder the colour also comes from the screen below, not from the window's 0x07.
    EXPECT_EQ(display().at(6, c), second) << c;
    EXPECT_EQ(display().at(7, c), (platform::Cell{' ', 0x4E})) << c;
  }
}

TEST_F(ScreenStack, KeepBelowLeavesTheAreaAsItWas) {
  fill_pattern();
  const SavedRectangle before = save_whole_screen();
  const Layout layout{{.flags = screen_flag::kKeepBelow, .height = 25, .width = 80}, {}};
  open_screen(layout);
  // Compared while the screen is still open, so this checks opening, not restoring.
  EXPECT_EQ(save_whole_screen().cells, before.cells);
}

TEST_F(ScreenStack, DrawsTextsAndColoursFieldAreasInEveryElement) {
  int row = 1;
  double value = 0;
  fill_pattern();
  const Layout layout{{.attribute = 0x1E},
                      {
                          coded_text(3, 1, "\xC9" + run('\xCD', 3) + "\xBB", 0x1C),
                          coded_text(4, 1, "\xBA" + run('\0', 3) + "\xBA", 0x1C),
                          repeat(3, 2, 1, 20, runtime::Variable(row)),
                          text(6, 2, "ab", 0x1A).in_group(1),
                          entry(6, 5, kFrequency, runtime::Variable(value), 0x1B, 0x4E).in_group(1),
                          entry(22, 75),
                          pause(24, 2, "prompt", 0x4F, 0x4F),
                      }};
  open_screen(layout);
  EXPECT_EQ(row_text(3, 1, 5), "\xC9\xCD\xCD\xCD\xBB");
  EXPECT_EQ(row_text(4, 1, 5), "\xBA   \xBA") << "zero bytes leave the blanks of the screen";
  EXPECT_EQ(attribute(4, 2), 0x1E) << "and their colour";
  // The repeat makes three rows one apart and two columns 20 apart; these are its corner elements.
  // The picture is eight characters wide, so the entry area ends at offset 3 + 7, and 3 + 8 is
  // screen again.
  for (const auto& [r, c] : {std::pair{6, 2}, {8, 2}, {6, 22}, {8, 22}}) {
    EXPECT_EQ(row_text(r, c, 2), "ab");
    EXPECT_EQ(attribute(r, c), 0x1A);
    EXPECT_EQ(attribute(r, c + 3), 0x1B) << "entry field area";
    EXPECT_EQ(attribute(r, c + 3 + 7), 0x1B);
    EXPECT_EQ(attribute(r, c + 3 + 8), 0x1E);
  }
  EXPECT_EQ(row_text(24, 2, 6), "      ") << "pause fields are not drawn";
  // A repeated entry counts once; the entry at 22, 75 and the pause make three. Texts and the
  // repeat do not count.
  EXPECT_EQ(top_screen()->field_count(), 3);
  EXPECT_EQ(top_screen()->current_field, 1);
}

TEST_F(ScreenStack, BorderIsSetUnlessForcedAndComesBackWhenTheWindowAboveCloses) {
  const Layout full{{.attribute = 0x1E, .border = 1}, {}};
  const Layout blanker{
      {.attribute = 0x07, .height = 25, .width = 80, .top = 1, .left = 1, .border = 0}, {}};
  open_screen(full);
  EXPECT_EQ(display().border, 1);
  open_screen(blanker);
  EXPECT_EQ(display().border, 0);
  close_screen(blanker);
  EXPECT_EQ(display().border, 1);

  // The third value forces the border; unforced, opening blanker would set it to 0 as before.
  set_color(std::nullopt, std::nullopt, 5);
  open_screen(blanker);
  EXPECT_EQ(display().border, 5) << "a forced border stays";
}

TEST_F(ScreenStack, InheritedAttributeTakesTheCurrentOneWithTheHeadersModifiers) {
  const Layout base = window(10, 10, 1, 1, 0x17);
  const Layout inheriting{{.flags = screen_flag::kInheritAttribute | screen_flag::kBright,
                           .attribute = 0x4E,
                           .height = 3,
                           .width = 3,
                           .top = 2,
                           .left = 2},
                          {}};
  open_screen(base);
  open_screen(inheriting);
  // 0x17 comes from base and kBright adds 0x08; the header's own 0x4E is not used.
  EXPECT_EQ(current_attribute(), 0x1F);
}

TEST_F(ScreenStack, RelativeFieldNumbers) {
  const Layout layout{{}, {entry(1, 1), entry(1, 1), entry(1, 1)}};
  open_screen(layout);
  OpenScreen& screen = *top_screen();
  screen.current_field = 2;
  EXPECT_EQ(resolve_field_number(screen, 0), 2);
  // Relative numbers count from -16384, the current field: -16385 gives 2 - 1 = 1 and -16383 gives
  // 2 + 1 = 3.
  EXPECT_EQ(resolve_field_number(screen, -16384), 2);
  EXPECT_EQ(resolve_field_number(screen, -16385), 1);
  EXPECT_EQ(resolve_field_number(screen, -16383), 3);
  EXPECT_EQ(resolve_field_number(screen, 3), 3);
}

}  // namespace
}  // namespace screen
