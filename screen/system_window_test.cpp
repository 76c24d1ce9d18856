/*
 * Checks the box cell by cell on the simulated screen: frame, colours, shadow, the restored
 * background, and the behaviour at the screen's edges.
 */
#include "screen/system_window.h"

#include <gtest/gtest.h>

#include "screen/screen_test_fixture.h"

namespace screen {
namespace {

using SystemWindowTest = ScreenTest;

TEST_F(SystemWindowTest, DoubleFrameInTheSystemColourWithAShadowAndRestoredAfter) {
  fill_pattern();
  // The saved cells run row by row from index 0, while screen positions count from 1: cell (17,
  // 40) is at 16 * 80 + 39 = 1319.
  const SavedRectangle before = save_whole_screen();
  {
    SystemWindow window(10, 16, 7, 50);
    EXPECT_EQ(row_text(10, 16, 3), "\xC9\xCD\xCD");
    EXPECT_EQ(character(10, 65), '\xBB');
    EXPECT_EQ(character(13, 16), '\xBA');
    EXPECT_EQ(character(13, 65), '\xBA');
    EXPECT_EQ(row_text(16, 64, 2), "\xCD\xBC");
    EXPECT_EQ(row_text(13, 17, 48), std::string(48, ' '));
    EXPECT_EQ(attribute(13, 40), 0x4F);
    EXPECT_EQ(attribute(10, 16), 0x4F);
    // The shadow: one row below and one column right, characters kept.
    EXPECT_EQ(display().at(17, 40), (platform::Cell{before.cells[16 * 80 + 39].character, 0x08}));
    EXPECT_EQ(attribute(11, 66), 0x08);
    EXPECT_EQ(attribute(17, 66), 0x08);
    // The shadow starts one cell in, so the cells beside the top row and below the left column
    // stay as they were.
    EXPECT_NE(attribute(10, 66), 0x08);
    EXPECT_NE(attribute(17, 16), 0x08);
  }
  EXPECT_EQ(save_whole_screen().cells, before.cells);
}

TEST_F(SystemWindowTest, StyleAndColourComeFromTheSettings) {
  runtime::mutable_settings().system_window_colour = 0x1F;
  runtime::mutable_settings().window_style = {.double_line = false, .shadow = false};
  fill_pattern();
  // The box covers rows 7 to 9 and columns 2 to 10, so (10, 11) is where a shadow's corner would
  // fall.
  const std::uint8_t beside = attribute(10, 11);
  draw_system_window(7, 2, 3, 9);
  EXPECT_EQ(row_text(7, 2, 9), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(row_text(9, 2, 9), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(attribute(8, 5), 0x1F);
  EXPECT_EQ(attribute(10, 11), beside) << "no shadow";
}

// The box ends on row 19, so (20, 40) lies in the shadow and (9, 20) inside the box.
TEST_F(SystemWindowTest, MonochromeWindowAndShadow) {
  machine_.set_monochrome(true);
  draw_system_window(8, 10, 12, 63);
  EXPECT_EQ(attribute(9, 20), 0x0F);
  EXPECT_EQ(attribute(20, 40), 0x07);
}

// The shadow would need row 26 and column 81. Saving asks for 7 rows from row 20, and 6 of them
// exist.
TEST_F(SystemWindowTest, ShadowOffTheScreenIsDropped) {
  draw_system_window(20, 60, 6, 21);  // reaches row 25 and column 80
  EXPECT_EQ(character(25, 60), '\xC8');
  EXPECT_EQ(attribute(25, 61), 0x4F) << "the shadow below row 25 must not land on it";
  EXPECT_EQ(attribute(21, 80), 0x4F) << "nor the one right of column 80 on it";
  EXPECT_EQ(save_system_window(20, 60, 6, 21).rows, 6) << "the save is cut to the screen";
}

}  // namespace
}  // namespace screen
