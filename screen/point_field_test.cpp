#include "screen/point_field.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "screen/accept.h"
#include "screen/entry_test_fixture.h"

namespace screen {
namespace {

class PointFieldTest : public EntryTest {
 protected:
  // A table like the main list: control fields 1 and 2, then a point field over `rows` x
  // `columns` elements from row 6, column 2 (bar 1 x `bar_width`, colour 0x1E, bar 0x61),
  // leaving backwards to field 2. Elements named in `shown` get text in their bar area.
  void open(int rows, int columns, std::uint16_t flags, const std::vector<int>& shown,
            int bar_width = 78) {
    layout_.emplace(Header{.attribute = 0x1E},
                    std::vector<Item>{entry(22, 75), entry(22, 75),
                                      repeat(rows, columns, 1, bar_width, runtime::Variable(row_)),
                                      point(6, 2, 1, bar_width, runtime::Variable(row_), 0x1E, 0x61)
                                          .with_flags(flags)
                                          .in_group(1)
                                          .back_to(2)});
    open_screen(*layout_);
    for (int element : shown) {
      write_text(6 + (element - 1) % rows, 2 + (element - 1) / rows * bar_width,
                 "row " + std::to_string(element));
    }
    goto_field(3);
  }
  // ACCEPT on the table after `keys`: the element stored and the field completed.
  int point_after(const std::vector<KeyCode>& keys) {
    for (KeyCode key : keys) machine_.key(key);
    field_ = accept();
    return row_;
  }
  static std::vector<int> all(int n) {
    std::vector<int> elements;
    for (int k = 1; k <= n; ++k) elements.push_back(k);
    return elements;
  }

  std::optional<Layout> layout_;
  std::uint8_t row_ = 1;
  int field_ = 0;
};

TEST_F(PointFieldTest, DownOnTheLastRowCompletesOrWraps) {
  open(15, 1, 0, all(15));
  row_ = 15;
  EXPECT_EQ(point_after({kDown}), 15);
  EXPECT_EQ(field_, 3);
  EXPECT_EQ(last_key(), kDown);

  open(15, 1, item_flag::kWrap, all(15));
  row_ = 15;
  EXPECT_EQ(point_after({kDown, kEnter}), 1);
  EXPECT_EQ(last_key(), kEnter);
}

TEST_F(PointFieldTest, MovesInOneColumn) {
  struct Case {
    const char* name;
    std::uint8_t start;
    std::vector<KeyCode> keys;
    int element;
    KeyCode last;
  };
  const Case cases[] = {
      {"down", 3, {kDown, kDown, kEnter}, 5, kEnter},
      {"up at the top completes", 1, {kUp}, 1, kUp},
      {"tab at the end completes", 15, {kTab}, 15, kTab},
      {"home and end", 7, {kEnd, kPgDn}, 15, kPgDn},
      {"a character completes", 7, {kHome, 'x'}, 1, 'x'},
      {"an index outside the table starts at 1", 40, {kIns}, 1, kIns},
      {"an unknown key beeps and stays", 4, {function_key(5), kDel}, 4, kDel},
  };
  for (const Case& c : cases) {
    open(15, 1, 0, all(15));
    row_ = c.start;
    EXPECT_EQ(point_after(c.keys), c.element) << c.name;
    EXPECT_EQ(last_key(), c.last) << c.name;
  }
}

TEST_F(PointFieldTest, BlankElementsAreSkipped) {
  struct Case {
    const char* name;
    std::vector<int> shown;
    std::uint8_t start;
    std::vector<KeyCode> keys;
    int element;
  };
  const Case cases[] = {
      {"down over a gap", {1, 2, 5}, 2, {kDown, kEnter}, 5},
      {"up over a gap", {1, 2, 5}, 5, {kUp, kEnter}, 2},
      {"end over the blank rows", {1, 2, 5}, 1, {kEnd, kEnter}, 5},
      {"home on a blank first row", {3, 4}, 4, {kHome, kEnter}, 3},
      {"a blank start takes the first shown", {6, 9}, 2, {kEnter}, 6},
      {"down past the last shown completes", {1, 2}, 2, {kDown}, 2},
  };
  for (const Case& c : cases) {
    open(15, 1, 0, c.shown);
    row_ = c.start;
    EXPECT_EQ(point_after(c.keys), c.element) << c.name;
  }
}

TEST_F(PointFieldTest, EveryElementBlankSkipsTheField) {
  open(15, 1, 0, {});
  row_ = 4;
  EXPECT_EQ(point_after({}), 4);  // no key read, nothing stored
  EXPECT_EQ(field_, 3);
  EXPECT_EQ(accept(), 1);  // went on forward, past the end of the list
}

TEST_F(PointFieldTest, ColumnsRunDownFirst) {
  // 3 rows by 2 columns: elements 1..3 on the left, 4..6 on the right.
  struct Case {
    std::uint8_t start;
    std::vector<KeyCode> keys;
    int element;
  };
  const Case cases[] = {
      {2, {kRight, kEnter}, 5},
      {5, {kRight, kEnter}, 2},  // from the last column back to the first
      {1, {kLeft, kEnter}, 4},
      {3, {kTab, kEnter}, 4},  // Tab runs on into the next column
      {3, {kDown}, 3},         // the bottom of a column completes
      {4, {kUp}, 4},
  };
  for (const Case& c : cases) {
    open(3, 2, 0, all(6), 20);
    row_ = c.start;
    EXPECT_EQ(point_after(c.keys), c.element) << "from " << int{c.start};
  }
}

TEST_F(PointFieldTest, LeavingBackwardGoesToTheNamedField) {
  open(15, 1, 0, all(15));
  row_ = 1;
  machine_.key(kShiftTab);
  EXPECT_EQ(accept(), 2);  // back to field 2, which completes at once
  goto_field(3);
  machine_.key(kEsc);
  EXPECT_EQ(accept(), 2);
  EXPECT_EQ(last_key(), kEsc);
}

platform::Cell bar_cell;
void look_at_bar() {
  bar_cell = platform::machine().display().at(8, 40);
}

TEST_F(PointFieldTest, BarUsesTheSelectedColourAndPutsTheColoursBack) {
  open(15, 1, 0, all(15));
  display().at(8, 40).attribute = 0x1A;  // a row item of its own colour
  set_idle_procedure(look_at_bar, 0);
  row_ = 3;
  machine_.wait(std::chrono::milliseconds(100)).key(kEnter);
  EXPECT_EQ(point_after({}), 3);
  set_idle_procedure();
  EXPECT_EQ(bar_cell.attribute, 0x61);
  EXPECT_EQ(attribute(8, 40), 0x1A);
  EXPECT_EQ(attribute(8, 2), 0x1E);
  EXPECT_EQ(current_area(), (Area{8, 2, 1, 78}));
}

TEST_F(PointFieldTest, HotKeyStoresTheElement) {
  open(15, 1, 0, all(15));
  hot_key(kF2);
  row_ = 2;
  EXPECT_EQ(point_after({kDown, kF2}), 3);
  EXPECT_EQ(last_key(), kF2);
  EXPECT_EQ(field_, 3);
}

}  // namespace
}  // namespace screen
