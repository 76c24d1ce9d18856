/*
 * Drives the string editor through ACCEPT and checks the stored text, the beeps and the screen. A
 * test builds a two-field layout over its own variable with open(), queues keys on the simulated
 * machine, and then calls accept(), which works through the queue and returns the number of the
 * field it ended on. The keys must therefore be queued before accept(), and the variable has to
 * outlive it.
 */
#include "screen/string_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/fixed_string.h"
#include "screen/accept.h"
#include "screen/entry_test_fixture.h"
#include "screen/picture.h"

namespace screen {
namespace {

using namespace entry_option;

constexpr Picture kWidth3 = string_picture(3);
constexpr Picture kWidth8 = string_picture(8);
constexpr Picture kWidth10 = string_picture(10);
constexpr Picture kWidth20 = string_picture(20);

class StringEntryTest : public EntryTest {
 protected:
  // A full screen with the string field at row 5, column 16 (colour 0x4B, selected 0x34) and
  // a control field after it, so that leaving forward ends ACCEPT with field 1.
  void open(runtime::Variable variable, const Picture& picture, std::uint16_t options) {
    // emplace destroys the former layout first, so a test may call open() again with another
    // variable or other options.
    layout_.emplace(Header{.attribute = 0x4E},
                    std::vector<Item>{
                        entry(5, 16, picture, std::move(variable), 0x4B, 0x34).with_flags(options),
                        entry(6, 16)});
    open_screen(*layout_);
  }
  void keys(const std::vector<KeyCode>& codes) {
    for (KeyCode code : codes) machine_.key(code);
  }

  std::optional<Layout> layout_;
};

TEST_F(StringEntryTest, KeysAndOptions) {
  struct Case {
    const char* name;
    const char* start;
    std::uint16_t options;
    std::vector<KeyCode> keys;  // Enter is added
    const char* stored;
    int beeps = 0;
  };
  // Offsets count from 0. Ctrl-Right in "ab cd" goes to offset 3, so X replaces c. Eleven times
  // Right in ten characters beeps once: the cursor may rest at offset 10, just past the last
  // character, and the eleventh press has nowhere to go. Backspace leaves a blank in overwrite
  // mode but closes the gap in insert mode. Esc brings back OLD with the cursor at 0, so x gives
  // xLD.
  const std::vector<Case> cases = {
      {"upper case and trim", "", kUpperCase | kTrim, {' ', ' ', 'a', 'b', 'c'}, "ABC"},
      {"upper case turns the text", "abc", kUpperCase, {}, "ABC"},
      {"overwrite", "ABCD", 0, {'x', 'y'}, "xyCD"},
      {"insert", "ABCD", kInsert, {'x'}, "xABCD"},
      {"insert into a full text", "ABCDEFGHIJ", kInsert, {'x'}, "ABCDEFGHIJ", 1},
      {"keypad keys and Shift-Space", "", 0, {kKeypadPlus, kKeypadMinus, kShiftSpace, 'a'}, "+- a"},
      {"backspace overwrites", "ABCD", 0, {kRight, kRight, kBackspace}, "A CD"},
      {"backspace in insert mode", "ABCD", kInsert, {kRight, kRight, kBackspace}, "ACD"},
      {"backspace at 0 does nothing", "AB", 0, {kBackspace}, "AB"},
      {"left at 0 beeps", "AB", 0, {kLeft}, "AB", 1},
      {"del", "ABCD", 0, {kRight, kDel}, "ACD"},
      {"keypad star", "ABCD", 0, {kRight, kKeypadStar}, "A BCD"},
      {"keypad star on a full text", "ABCDEFGHIJ", 0, {kKeypadStar}, "ABCDEFGHIJ", 1},
      {"ctrl-home", "ABCD", 0, {kRight, kCtrlHome, 'x'}, "x"},
      {"ctrl-end", "ABCD", 0, {kRight, kRight, kCtrlEnd}, "AB"},
      {"ctrl-right", "ab cd", 0, {kCtrlRight, 'X'}, "ab Xd"},
      {"ctrl-left", "ab cd", 0, {kEnd, kCtrlLeft, 'X'}, "ab Xd"},
      {"end goes after the text", "ab", 0, {kEnd, 'c'}, "abc"},
      {"home", "abcd", 0, {kRight, kRight, kHome, 'X'}, "Xbcd"},
      {"tab to 8", "", 0, {kTab, 'X'}, "        X"},
      {"tab at the end beeps", "", 0, {kTab, kTab, kTab}, "", 1},
      {"shift-tab", "", 0, {kTab, kRight, kShiftTab, 'X'}, "        X"},
      {"shift-tab at 0 beeps", "", 0, {kShiftTab}, "", 1},
      {"ctrl-backslash toggles case", "abcd", 0, {kRight, kCtrlBackslash, kCtrlBackslash}, "aBCd"},
      {"ctrl-backslash in an upper-case field", "ABCD", kUpperCase, {kCtrlBackslash}, "ABCD", 1},
      {"right past the end beeps", "", 0, std::vector<KeyCode>(11, kRight), "", 1},
      {"an unknown key beeps", "AB", 0, {function_key(5)}, "AB", 1},
      {"esc restores a changed text and stays", "OLD", 0, {'N', 'E', 'W', kEsc, 'x'}, "xLD"},
  };
  for (const Case& c : cases) {
    runtime::FixedString<10> text(c.start);
    // The machine counts beeps across the cases, so each case compares the difference.
    const int beeps_before = machine_.beeps();
    open(runtime::Variable(text), kWidth10, c.options);
    keys(c.keys);
    machine_.key(kEnter);
    EXPECT_EQ(accept(), 1) << c.name;
    EXPECT_EQ(text.trimmed(), c.stored) << c.name;
    EXPECT_EQ(machine_.beeps() - beeps_before, c.beeps) << c.name;
  }
}

// No Enter is queued: the c fills the third and last position, and that alone has to end the
// field.
TEST_F(StringEntryTest, AutoAdvanceCompletesPastTheLastPosition) {
  runtime::FixedString<3> text;
  open(runtime::Variable(text), kWidth3, kAutoAdvance);
  machine_.type("abc");
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(text.view(), "abc");
}

// Offset 25 holds Z and lies beyond the 20 columns of the field, so the window must scroll to it
// without a beep and z must change that letter alone.
TEST_F(StringEntryTest, LongVariableKeepsEveryCharacterThroughANarrowField) {
  runtime::FixedString<30> agency("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  open(runtime::Variable(agency), kWidth20, 0);
  for (int i = 0; i < 25; ++i) machine_.key(kRight);
  machine_.type("z");
  machine_.key(kEnter);
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(agency.view(), "ABCDEFGHIJKLMNOPQRSTUVWXYz0123");
  EXPECT_EQ(machine_.beeps(), 0);
  EXPECT_EQ(row_text(5, 16, 21), "ABCDEFGHIJKLMNOPQRST ");  // shown from the start, 20 wide
}

// The hot key ends ACCEPT from inside the field: the result is still field 1, but the typed xyz is
// dropped.
TEST_F(StringEntryTest, HotKeyStoresNothing) {
  runtime::FixedString<10> text("OLD");
  open(runtime::Variable(text), kWidth10, 0);
  hot_key(kCtrlEsc);
  machine_.type("xyz").key(kCtrlEsc);
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(last_key(), kCtrlEsc);
  EXPECT_EQ(text.trimmed(), "OLD");
}

std::string blocks_seen;
// Runs while ACCEPT waits for a key. As a plain function it cannot reach the fixture, so it leaves
// the attribute it found in blocks_seen, as decimal text.
void look_for_blocks() {
  if (static_cast<unsigned char>(platform::machine().display().at(5, 16).character) == 0xDB) {
    const platform::Cell cell = platform::machine().display().at(5, 16);
    blocks_seen = std::to_string(cell.attribute);
  }
}

// The first Enter is refused with a beep. The 200 ms wait gives the idle procedure time to find
// the blocks before x replaces them. Bit 7 of an attribute is the blink bit, so the selected
// colour 0x34 becomes 0xB4.
TEST_F(StringEntryTest, RequiredFieldLeftBlankIsRefusedWithBlinkingBlocks) {
  runtime::FixedString<10> text;
  open(runtime::Variable(text), kWidth10, kRequired);
  blocks_seen.clear();
  set_idle_procedure(look_for_blocks, 0);
  machine_.key(kEnter).wait(std::chrono::milliseconds(200)).type("x").key(kEnter);
  EXPECT_EQ(accept(), 1);
  set_idle_procedure();
  EXPECT_EQ(text.trimmed(), "x");
  EXPECT_EQ(machine_.beeps(), 1);
  EXPECT_EQ(blocks_seen, std::to_string(0x34 | 0x80));
  EXPECT_EQ(row_text(5, 16, 10), "x         ");
  EXPECT_EQ(attribute(5, 16), 0x4B);  // normal colour again once left
}

// Ctrl-Home clears the text made from the 0, so the typed number stands alone; the x is refused
// and 12.5 is stored.
TEST_F(StringEntryTest, NumberThroughAStringPicture) {
  double number = 0;
  open(runtime::Variable(number), kWidth8, 0);
  machine_.key(kCtrlHome).type("12.5x").key(kEnter);
  EXPECT_EQ(accept(), 1);
  EXPECT_DOUBLE_EQ(number, 12.5);
  EXPECT_EQ(machine_.beeps(), 1);  // the x
}

TEST_F(StringEntryTest, InsKeyTogglesTheProgramWideModeAndTheCursor) {
  runtime::FixedString<10> text("AB");
  open(runtime::Variable(text), kWidth10, 0);
  ASSERT_FALSE(insert_mode());
  machine_.key(kIns).type("x").key(kEnter);
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(text.trimmed(), "xAB");
  EXPECT_TRUE(insert_mode());  // no option on the field: the mode stays
  EXPECT_TRUE(platform::cursor_shape::is_hidden(display().cursor_shape));

  // The second field starts with xAB while insert mode is on. Its option forces overwriting, so y
  // replaces x; inserting would give yxAB.
  open(runtime::Variable(text), kWidth10, kOverwrite);
  machine_.type("y").key(kEnter);
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(text.trimmed(), "yAB");
  EXPECT_TRUE(insert_mode());  // restored after the overwrite field
}

}  // namespace
}  // namespace screen
