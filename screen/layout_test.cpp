/*
 * Checks the run-length code, the numbering done by the Layout constructor, the element arithmetic
 * of repeat groups and the reading of a Position. No screen is opened: layouts and items are built
 * in place and queried directly. Where a program variable matters, the test wraps a local in
 * runtime::Variable and changes the local to see the new value come through.
 */
#include "screen/layout.h"

#include <gtest/gtest.h>

namespace screen {
namespace {

TEST(RunLength, CodesAndDecodesRunsLongerThanACountByte) {
  const std::string coded = "\xC9" + run('\xCD', 300) + "\xBB";
  // 300 splits into 255 and 45, two codes of three bytes each, between the two corner characters.
  EXPECT_EQ(coded.size(), 1u + 6u + 1u);
  const std::string text = decode_runs(coded);
  ASSERT_EQ(text.size(), 302u);
  EXPECT_EQ(text.front(), '\xC9');
  // The fill takes indexes 1 to 300, so the first other character is the closing corner at 301.
  EXPECT_EQ(text.find_first_not_of('\xCD', 1), 301u);
}

TEST(RunLength, DecodesZeroBytesAndCutShortRuns) {
  struct Case {
    std::string coded, text;
  };
  // Texts with zero bytes are given an explicit length, since a plain literal would end at the
  // first zero.
  const Case cases[] = {
      {"ab", "ab"},
      {std::string("\xBA\xFF\0\x03\xBA", 5), std::string("\xBA\0\0\0\xBA", 5)},
      {std::string("x\xFF-\0y", 5), "xy"},  // a count of 0 stands for nothing
      {"x\xFF-", "x"},                      // a run cut short at the end is dropped
      {"x\xFF", "x"},
  };
  for (const Case& c : cases) EXPECT_EQ(decode_runs(c.coded), c.text);
  EXPECT_EQ(run('a', 0), "");
}

TEST(Layout, NumbersFieldsInItemOrderAndFillsGroups) {
  int row = 1;
  const Layout layout{{},
                      {
                          text(1, 1, "Title", 0x1E),
                          entry(22, 75),
                          entry(22, 75),
                          repeat(15, 1, 1, 0, runtime::Variable(row)),
                          text(6, 3, "x", 0x1C).in_group(1),
                          point(6, 2, 1, 78, runtime::Variable(row), 0x1E, 0).in_group(1),
                          pause(24, 2, "Press a key", 0x1E, 0x1E),
                      }};
  // Only the two entries, the point field and the pause field count; the repeat group and the
  // texts take no number.
  ASSERT_EQ(layout.field_count(), 4);
  EXPECT_EQ(layout.field(3).kind, ItemKind::kPointField);
  EXPECT_EQ(layout.field(4).kind, ItemKind::kPauseField);
  EXPECT_EQ(layout.field(3).number, 3);
  const Item* group = layout.group_of(layout.field(3));
  ASSERT_NE(group, nullptr);
  // The text in the group is no field, so the point field is both its first and its last.
  EXPECT_EQ(group->first_field, 3);
  EXPECT_EQ(group->last_field, 3);
  EXPECT_EQ(layout.group_of(layout.field(1)), nullptr);
  EXPECT_TRUE(layout.full_screen());
}

TEST(RepeatGroup, ElementsRunDownFirstThenAcross) {
  int index = 0;
  const Item group = repeat(3, 2, 2, 20, runtime::Variable(index));
  const Item item = text(5, 4, "x", 0x07).in_group(1);
  struct Case {
    int element, row, column;
  };
  // Element 6 of 3 rows: (6-1) mod 3 = 2 steps of 2 give row 9, and (6-1) div 3 = 1 step of 20
  // gives column 24.
  for (const Case c : {Case{1, 5, 4}, Case{3, 9, 4}, Case{4, 5, 24}, Case{6, 9, 24}}) {
    EXPECT_EQ(element_row(item, &group, c.element), c.row) << c.element;
    EXPECT_EQ(element_column(item, &group, c.element), c.column) << c.element;
  }
  EXPECT_EQ(group_elements(&group), 6);
  EXPECT_EQ(group_elements(nullptr), 1);
}

TEST(RepeatGroup, IndexOutsideTheElementsCountsAsOne) {
  int index = 0;
  const Item group = repeat(3, 2, 1, 10, runtime::Variable(index));
  // The group has 3 * 2 = 6 elements, so 6 is the last value accepted and 7 falls back to 1.
  for (const auto& [value, element] : {std::pair{0, 1}, {1, 1}, {6, 6}, {7, 1}, {-3, 1}, {4, 4}}) {
    index = value;
    EXPECT_EQ(current_element(&group), element) << value;
  }
  EXPECT_EQ(current_element(nullptr), 1);
  const Item without_index = repeat(3, 1, 1, 0);
  EXPECT_EQ(current_element(&without_index), 1);
}

TEST(Position, ConstantVariableOrNone) {
  double top = 9.0;
  EXPECT_EQ(Position().value(), std::nullopt);
  EXPECT_EQ(Position(7).value(), 7);
  const Position variable{runtime::Variable(top)};
  top = 12.0;  // read when the screen opens, not when the layout is built
  EXPECT_EQ(variable.value(), 12);
}

}  // namespace
}  // namespace screen
