#pragma once
// Screen layouts as data: the compiled description of one screen (a header and its items),
// written by the application as a table that reads row by row like the screen it draws.
//
//   using namespace screen;
//   const Layout& confirm_layout() {
//     static const Layout layout{
//         {.attribute = 0x5E, .height = 5, .width = 43},
//         {
//             paint(1, 1, 5, 43, 0x5F),
//             coded_text(1, 1, "\xC9" + run('\xCD', 41) + "\xBB", kUnder),
//             coded_text(2, 1, "\xBA" + run('\0', 41) + "\xBA", kUnder),  // zero bytes:
//             see-through pause(3, 7, " ESC TO CANCEL - ANY KEY TO PRINT", kUnder, 0x5F),
//         }};
//     return layout;
//   }
//
// Rows and columns of items are relative to the window's top-left corner, from 1. Items that
// belong to a repeat group name it by its ordinal among the layout's repeat groups (1 for the
// first repeat(...) item): `text(...).in_group(1)`. Fields are numbered 1, 2, ... in item order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/variable.h"

namespace screen {

struct Picture;  // screen/picture.h

// Header flags.
namespace screen_flag {
inline constexpr std::uint16_t kInheritAttribute = 0x0001;  // take the current attribute
inline constexpr std::uint16_t kBlink = 0x0002;
inline constexpr std::uint16_t kReverse = 0x0004;
inline constexpr std::uint16_t kBright = 0x0008;
inline constexpr std::uint16_t kKeepBelow = 0x0010;  // the area is not cleared (takes a snapshot)
inline constexpr std::uint16_t kSnapshot = 0x8000;   // snapshot of the screen before opening
}  // namespace screen_flag

// Item flags common to all kinds; the entry options from 0x0100 up belong to the editors.
namespace item_flag {
inline constexpr std::uint16_t kUnder = 0x0001;  // no colour of its own: the one under it
inline constexpr std::uint16_t kBlink = 0x0002;
inline constexpr std::uint16_t kReverse = 0x0004;
inline constexpr std::uint16_t kBright = 0x0008;
inline constexpr std::uint16_t kFromSnapshot = 0x0010;  // paint area: characters of the snapshot
inline constexpr std::uint16_t kStoredText = 0x0020;
inline constexpr std::uint16_t kSelectedReverse = 0x0040;  // field: selected = reverse colour
inline constexpr std::uint16_t kRunLength = 0x0080;        // stored text is run-length coded
inline constexpr std::uint16_t kWrap = 0x0100;             // point field: wraps at the edges
}  // namespace item_flag

enum class ItemKind {
  kPaintArea,
  kText,          // a stored text, or a string variable when it has no stored text
  kDisplayField,  // a screen variable shown through a picture
  kRepeatGroup,
  kEntryField,
  kPauseField,
  kPointField,
};

// A screen variable (display field or string variable) as the program names it. The
// application gives each a constant: `constexpr screen::ScreenVariable LOCATOR{1};`.
struct ScreenVariable {
  int id = 0;  // 0 = none
  friend bool operator==(const ScreenVariable&, const ScreenVariable&) = default;
};

// A top row or left column of a window: not given, a constant, or a program variable read
// when the screen opens.
class Position {
 public:
  Position() = default;
  Position(int constant) : constant_(constant) {}  // NOLINT: reads like the tables
  Position(runtime::Variable variable) : variable_(std::move(variable)) {}  // NOLINT
  std::optional<int> value() const;

 private:
  std::optional<int> constant_;
  runtime::Variable variable_;
};

// The colour an item is designed with, or kUnder: no colour of its own.
struct Colour {
  constexpr Colour(int designed)  // NOLINT: reads like the tables
      : attribute(static_cast<std::uint8_t>(designed)) {}
  constexpr Colour(std::uint8_t designed, std::uint16_t item_flags)
      : attribute(designed), flags(item_flags) {}
  std::uint8_t attribute;
  std::uint16_t flags = 0;
};
inline constexpr Colour kUnder{0, item_flag::kUnder};

// One item. Which members mean something depends on the kind (see the builders below).
struct Item {
  ItemKind kind = ItemKind::kText;
  std::uint16_t flags = 0;
  std::uint8_t attribute = 0;  // designed attribute
  int row = 1;
  int column = 1;
  int group = 0;  // ordinal of the repeat group the item belongs to, 0 for none

  int height = 0;  // paint area; bar of a point field
  int width = 0;
  std::string text;     // stored text (coded bytes when kRunLength); prompt of a pause field
  int length = 0;       // string variable: its length
  ScreenVariable name;  // display field, string variable
  const Picture* picture = nullptr;  // display and entry fields; must outlive the layout

  // Repeat group.
  int rows = 1;
  int columns = 1;
  int row_step = 0;
  int column_step = 0;
  runtime::Variable index;  // optional index variable
  int first_field = 0;      // filled by Layout from the fields that name the group
  int last_field = 0;

  // Entry, pause and point fields.
  std::uint8_t selected_attribute = 0;  // designed selected attribute
  std::string help;                     // help topic, "" for none
  int back_field = 0;                   // field to go to when leaving backwards, 0 for none
  runtime::Variable variable;           // edited variable; a pause field's prompt
  int number = 0;                       // field number, filled by Layout

  // Modifiers, so that a table row can say more:
  //   entry(...).with_flags(entry_option::kTrim).back_to(2)
  Item in_group(int ordinal) const;
  Item with_flags(std::uint16_t more) const;
  Item back_to(int field) const;

  bool is_field() const {
    return kind == ItemKind::kEntryField || kind == ItemKind::kPauseField ||
           kind == ItemKind::kPointField;
  }
  bool is_string_variable() const {
    return kind == ItemKind::kText && (flags & item_flag::kStoredText) == 0;
  }
};

// Builders, one per kind, in the order the tables give their columns.
Item paint(int row, int column, int height, int width, Colour colour);
Item text(int row, int column, std::string_view text, Colour colour);
// Pre: `coded` is run-length coded (see run()).
Item coded_text(int row, int column, std::string coded, Colour colour);
Item string_variable(int row, int column, ScreenVariable name, int length, Colour colour);
Item display(int row, int column, ScreenVariable name, const Picture& picture, Colour colour);
Item repeat(int rows, int columns, int row_step, int column_step, runtime::Variable index = {});
// An entry field without picture: it completes at once (a control point). The variable, when
// given, is the one SHOWFIELDS and SAVEFIELDS name for the field.
Item entry(int row, int column, runtime::Variable variable = {});
Item entry(int row, int column, const Picture& picture, runtime::Variable variable, Colour colour,
           Colour selected);
Item pause(int row, int column, std::string_view prompt, Colour colour, Colour selected);
Item pause(int row, int column, runtime::Variable prompt, Colour colour, Colour selected);
Item point(int row, int column, int bar_height, int bar_width, runtime::Variable variable,
           Colour colour, Colour selected);

// The run-length code for `count` copies of `character`: 0xFF, the character, the count
// (longer runs are split). A zero character leaves the cells below unchanged.
std::string run(char character, int count);
// Decodes a run-length coded text; a run cut short at the end is dropped.
std::string decode_runs(std::string_view coded);
// The characters an item of kind kText stands for (decoded), blanks for a string variable.
std::string item_characters(const Item& item);

// Header of a layout. Height and width both 0: the full 25 by 80 screen.
struct Header {
  std::uint16_t flags = 0;
  std::uint8_t attribute = 0x07;
  int height = 0;
  int width = 0;
  Position top{};
  Position left{};
  std::string help{};
  std::optional<std::uint8_t> border{};  // none: leave the border unchanged
};

class Layout {
 public:
  // Numbers the fields and fills the repeat groups' first and last fields.
  // Pre: every item's group names one of the layout's repeat groups.
  Layout(Header header, std::vector<Item> items);

  const Header& header() const { return header_; }
  const std::vector<Item>& items() const { return items_; }
  bool full_screen() const { return header_.height == 0 || header_.width == 0; }

  int field_count() const { return static_cast<int>(fields_.size()); }
  // Pre: 1 <= number <= field_count().
  const Item& field(int number) const { return items_[field_item(number)]; }
  std::size_t field_item(int number) const { return fields_[static_cast<std::size_t>(number - 1)]; }
  // The repeat group an item belongs to, or nullptr.
  const Item* group_of(const Item& item) const;
  // The item of a screen variable, or nullptr when the layout has none.
  const Item* variable_item(ScreenVariable name) const;

 private:
  Header header_;
  std::vector<Item> items_;
  std::vector<std::size_t> fields_;  // item index of field 1, 2, ...
  std::vector<std::size_t> groups_;  // item index of repeat group 1, 2, ...
};

// Element k (1-based) of a group of R rows stands in row index (k-1) mod R and column index
// (k-1) div R. `group` may be nullptr (an item outside groups has one element).
int group_elements(const Item* group);
int element_row(const Item& item, const Item* group, int element);
int element_column(const Item& item, const Item* group, int element);
// The element the group's index variable names; outside 1..elements (or no index) it is 1.
int current_element(const Item* group);

}  // namespace screen
