#include "screen/attributes.h"

#include <gtest/gtest.h>

#include "screen/draw.h"
#include "screen/layout.h"
#include "screen/screen_test_fixture.h"

namespace screen {
namespace {

TEST(Monochrome, MapsEveryColourToTheMonochromeSet) {
  struct Case {
    std::uint8_t colour, mono;
  };
  const Case cases[] = {
      {0x1E, 0x0F},                // yellow on blue: bright normal
      {0x01, 0x01},                // blue on black: underline
      {0x09, 0x09},                // light blue on black: bright underline
      {0x70, 0x70},                // black on light grey: reverse
      {0x77, 0x00},                // equal foreground and background: invisible
      {0x44, 0x00}, {0x7F, 0x78},  // bright on light grey: reverse, bright kept
      {0x4F, 0x0F},                // the system window colour
      {0x61, 0x07},                // blue on brown
      {0x60, 0x70},                // black on brown
      {0x08, 0x0F},                // dark grey on black: bright bit set
      {0xB0, 0xF0},                // black on cyan, blinking: reverse, blink kept
      {0x9E, 0x8F}, {0x00, 0x00},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(monochrome(c.colour), c.mono) << std::hex << int{c.colour};
    EXPECT_EQ(monochrome(c.mono), c.mono) << "mapping a mapped colour keeps it";
  }
}

TEST(Reverse, SwapsForegroundAndBackgroundKeepingBrightAndBlink) {
  EXPECT_EQ(reverse(0x1E), 0x69);
  EXPECT_EQ(reverse(0x9F), 0xF9);
  EXPECT_EQ(reverse(reverse(0x3A)), 0x3A);
}

class ResolveTest : public ScreenTest {};

TEST_F(ResolveTest, ModifiersApplyBlinkThenBrightThenReverse) {
  EXPECT_EQ(resolve(0x17, item_flag::kBlink), 0x97);
  EXPECT_EQ(resolve(0x17, item_flag::kBright), 0x1F);
  EXPECT_EQ(resolve(0x17, item_flag::kReverse), 0x71);
  EXPECT_EQ(resolve(0x17, item_flag::kBright | item_flag::kReverse), 0x79);
}

TEST_F(ResolveTest, ForcedColourReplacesEveryResolvedColourAndReversesForSelected) {
  set_color(14, 1);  // yellow on blue
  EXPECT_EQ(forced_colour(), 0x1E);
  EXPECT_EQ(resolve(0x70, item_flag::kBright), 0x1E);
  EXPECT_EQ(resolve_selected(0x1E, 0, 0x4F), 0x69);
  set_color();
  EXPECT_EQ(forced_colour(), std::nullopt);
  EXPECT_EQ(resolve(0x70, 0), 0x70);
}

TEST_F(ResolveTest, SelectedColourWithReverseFlag) {
  // The reverse of the field's colour with bit 3 cleared, not the designed selected colour.
  EXPECT_EQ(resolve_selected(0x1E, item_flag::kSelectedReverse, 0x4F), 0x61);
  EXPECT_EQ(resolve_selected(0x1E, 0, 0x4F), 0x4F);
}

TEST_F(ResolveTest, SelectedColourThatEqualsTheFieldsIsReversedAgain) {
  // Forced colour 0x07 reversed is 0x70; with a field already 0x70 the bar would vanish.
  set_color(7, 0);
  EXPECT_EQ(resolve_selected(0x70, item_flag::kSelectedReverse, 0), 0x07);
  // Without the reverse flag the equal colour stays.
  EXPECT_EQ(resolve_selected(0x70, 0, 0x70), 0x70);
}

TEST_F(ResolveTest, MonochromeDisplayMapsTheResult) {
  machine_.set_monochrome(true);
  EXPECT_EQ(resolve(0x1E, 0), 0x0F);
  EXPECT_EQ(resolve(0x70, item_flag::kBright), 0x78);
  // Bar over a monochrome 0x0F field: reversed 0xF0 dimmed 0x70.
  EXPECT_EQ(resolve_selected(0x0F, item_flag::kSelectedReverse, 0), 0x70);
}

TEST_F(ResolveTest, SetColorForms) {
  set_color(18, 3);  // 16 + 2: blinking green on cyan
  EXPECT_EQ(forced_colour(), 0xB2);
  set_color(std::nullopt, 4);  // foreground taken as 7
  EXPECT_EQ(forced_colour(), 0x47);
  set_color(2);  // background taken as 0
  EXPECT_EQ(forced_colour(), 0x02);
  set_color(std::nullopt, std::nullopt, 0x19);  // border only: forced colour stays
  EXPECT_EQ(display().border, 0x09);
  EXPECT_TRUE(forced_border());
  EXPECT_EQ(forced_colour(), 0x02);
  set_color();
  EXPECT_FALSE(forced_border());
  EXPECT_EQ(forced_colour(), std::nullopt);
}

TEST_F(ResolveTest, StartupAttributeWithEqualColoursIsMadeVisible) {
  struct Case {
    std::uint8_t setting, current;
  };
  for (const Case c : {Case{0x07, 0x07}, Case{0x11, 0x16}, Case{0x77, 0x70}, Case{0x1E, 0x1E}}) {
    runtime::mutable_settings().startup_attribute = c.setting;
    reset_colour_state();
    EXPECT_EQ(current_attribute(), c.current) << std::hex << int{c.setting};
  }
}

}  // namespace
}  // namespace screen
