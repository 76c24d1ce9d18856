/*
 * Drives the numeric field editor through the whole accept loop, with a test machine that feeds
 * keys and counts beeps. Each test binds a local double to an entry field through open(), queues
 * its keys and only then calls accept(), which consumes them. The checks then look at the stored
 * value and, where it matters, at the beeps, the screen row, the last key or the insert mode. A
 * second open() in the same test replaces the layout but keeps the machine and the insert mode.
 */
#include "screen/numeric_entry.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "screen/accept.h"
#include "screen/entry_test_fixture.h"
#include "screen/picture.h"

namespace screen {
namespace {

using namespace entry_option;

// Eight characters: three integer positions, the point and four decimals. 146.52 shows as
// 146.5200, and 1000 or more has no room.
constexpr Picture kFrequency = make_picture(PictureKind::kNumeric, "zz9.9999", {.floating = true});
constexpr Picture kGrouped = make_picture(PictureKind::kNumeric, "z,zz9", {.floating = true});

class NumericEntryTest : public EntryTest {
 protected:
  // The field at row 5, column 16 (colour 0x4B, selected 0x34), then a control field.
  void open(double& value, const Picture& picture, std::uint16_t options, int column = 16) {
    // emplace destroys the layout of an earlier open() and builds a new one in place, so one test
    // can open several fields in turn.
    layout_.emplace(
        Header{.attribute = 0x4E},
        std::vector<Item>{
            entry(5, column, picture, runtime::Variable(value), 0x4B, 0x34).with_flags(options),
            entry(6, 16)});
    open_screen(*layout_);
  }
  std::optional<Layout> layout_;
};

TEST_F(NumericEntryTest, CalculatorAndPositionalEntry) {
  struct Case {
    const char* name;
    double start;
    std::uint16_t options;
    std::vector<KeyCode> keys;  // Enter is added unless the keys complete the field
    double stored;
    int beeps = 0;
  };
  // Some results need the positions. 12.5 shows as " 12.5000" with the cursor on the leading
  // blank, so Right and then 7 replace the 1 and give 72.5. Ctrl-End on the third digit of
  // 146.5200 clears from there on, and the cleared units position counts as 0, giving 140. 1234.5
  // has four integer digits for three positions, so editing starts from zero. Of eight digits
  // typed, the last falls on the full final decimal: 123.4567 becomes 123.4568.
  const std::vector<Case> cases = {
      {"calculator 146.52", 0, kInsert, {'1', '4', '6', '.', '5', '2'}, 146.52},
      {"positional 146.52", 0, kOverwrite, {'1', '4', '6', '.', '5', '2'}, 146.52},
      {"calculator 46.5", 0, kInsert, {'4', '6', '.', '5'}, 46.5},
      {"positional aligns before the point", 0, kOverwrite, {'4', '6', '.', '5'}, 46.5},
      {"first digit clears the old value", 12.5, kInsert, {'7'}, 7},
      {"positional replaces the digit", 12.5, kOverwrite, {kRight, '7'}, 72.5},
      {"a full integer part goes on to the decimals", 0, kInsert, {'1', '2', '3', '4'}, 123.4},
      {"calculator backspace", 0, kInsert, {'1', '4', kBackspace, '5'}, 15},
      {"positional backspace", 146.52, kOverwrite, {kEnd, kBackspace, kBackspace}, 146.5},
      {"minus completes negative", 0, kInsert, {'1', '2', '-'}, -12},
      {"plus completes positive", -3, kInsert, {'4', kKeypadPlus}, 4},
      {"sign of the entry value kept", -3, kInsert, {'4'}, -4},
      {"ctrl-home", 146.52, kInsert, {kCtrlHome, '3'}, 3},
      {"ctrl-end", 146.52, kOverwrite, {kRight, kRight, kCtrlEnd}, 140},
      {"ins switches to positional at home", 146.52, kInsert, {kIns, '2'}, 246.52},
      {"end then a digit", 146.52, kOverwrite, {kEnd, '9'}, 146.5209},
      {"esc restarts from the entry value", 146.52, kInsert, {'9', kEsc}, 146.52},
      {"a character not in the picture beeps", 1, kInsert, {'x'}, 1, 1},
      {"tab without grouping beeps", 1, kInsert, {kTab}, 1, 1},
      {"left at the first digit beeps", 1, kOverwrite, {kLeft}, 1, 1},
      {"an overflowing value edits as zero", 1234.5, kInsert, {}, 0},
      {"the last digit is replaced again",
       0,
       kInsert,
       {'1', '2', '3', '4', '5', '6', '7', '8'},
       123.4568},
  };
  for (const Case& c : cases) {
    double value = c.start;
    // The machine counts beeps across all cases of the loop, so each case compares the difference.
    const int beeps_before = machine_.beeps();
    open(value, kFrequency, c.options);
    for (KeyCode key : c.keys) machine_.key(key);
    // Minus and keypad plus complete the field themselves. The empty test comes first because
    // back() needs an element.
    if (c.keys.empty() || (c.keys.back() != '-' && c.keys.back() != kKeypadPlus)) {
      machine_.key(kEnter);
    }
    EXPECT_EQ(accept(), 1) << c.name;
    EXPECT_NEAR(value, c.stored, 1e-9) << c.name;
    EXPECT_EQ(machine_.beeps() - beeps_before, c.beeps) << c.name;
  }
}

// The colour checked is the normal one, 0x4B, so the selected colour 0x34 must be gone once the
// field completes.
TEST_F(NumericEntryTest, CompletedFieldShowsTheFormattedValueInItsColour) {
  double value = 0;
  open(value, kFrequency, kInsert | kNumLock);
  machine_.type("146.52").key(kEnter);
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(row_text(5, 16, 8), "146.5200");
  EXPECT_EQ(attribute(5, 16), 0x4B);
  EXPECT_TRUE(platform::cursor_shape::is_hidden(display().cursor_shape));
}

// With no option the editor takes its mode from the program-wide insert mode and writes it back,
// so one Ins leaves that mode on.
TEST_F(NumericEntryTest, FieldWithoutOptionsLeavesItsModeAsTheInsertMode) {
  double value = 0;
  open(value, kFrequency, 0);
  machine_.key(kIns).key(kEnter);  // positional (insert mode off) -> calculator
  EXPECT_EQ(accept(), 1);
  EXPECT_TRUE(insert_mode());

  open(value, kFrequency, kOverwrite);
  machine_.key(kEnter);
  EXPECT_EQ(accept(), 1);
  EXPECT_TRUE(insert_mode());  // an option leaves the program-wide mode alone
}

// In "z,zz9" the 1 fills the position before the separator, Tab jumps over the separator, and 234
// fills the rest.
TEST_F(NumericEntryTest, GroupingSeparatorsAreTabStops) {
  double value = 0;
  open(value, kGrouped, kOverwrite);
  machine_.type("1").key(kTab).type("234").key(kEnter);  // z , z z 9
  EXPECT_EQ(accept(), 1);
  EXPECT_DOUBLE_EQ(value, 1234);
}

// Without decimals there is nowhere for the 4 of 1234 to go, so it beeps and 123 stays. With
// auto-advance the third digit already ends the field.
TEST_F(NumericEntryTest, FullIntegerPictureRefusesMoreDigitsOrAdvances) {
  constexpr Picture kPage = make_picture(PictureKind::kNumeric, "zz9", {.floating = true});
  double value = 0;
  open(value, kPage, kInsert);
  machine_.type("1234").key(kEnter);
  EXPECT_EQ(accept(), 1);
  EXPECT_DOUBLE_EQ(value, 123);
  EXPECT_EQ(machine_.beeps(), 1);

  open(value, kPage, kInsert | kAutoAdvance);
  machine_.type("456");  // completes without Enter
  EXPECT_EQ(accept(), 1);
  EXPECT_DOUBLE_EQ(value, 456);
}

// The first Enter meets a zero, beeps and leaves the field open, so the 5 is still typed into the
// same entry.
TEST_F(NumericEntryTest, RequiredZeroIsRefused) {
  double value = 0;
  open(value, kFrequency, kInsert | kRequired);
  machine_.key(kEnter).type("5").key(kEnter);
  EXPECT_EQ(accept(), 1);
  EXPECT_DOUBLE_EQ(value, 5);
  EXPECT_EQ(machine_.beeps(), 1);
}

// The typed 99 is dropped: the hot key ends the entry before the text is read back, so the
// variable keeps its 7.
TEST_F(NumericEntryTest, HotKeyStoresNothing) {
  double value = 7;
  open(value, kFrequency, kInsert);
  hot_key(kCtrlEnter);
  machine_.type("99").key(kCtrlEnter);
  EXPECT_EQ(accept(), 1);
  EXPECT_EQ(last_key(), kCtrlEnter);
  EXPECT_DOUBLE_EQ(value, 7);
}

TEST_F(NumericEntryTest, FieldThatDoesNotFitItsRowCompletesAtOnce) {
  double value = 3;
  open(value, kFrequency, kInsert, 75);  // columns 75..82
  EXPECT_EQ(accept(), 1);                // no key read
  EXPECT_DOUBLE_EQ(value, 3);
}

}  // namespace
}  // namespace screen
