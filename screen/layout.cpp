/*
 * Builds the items of a screen table and turns them into a Layout that can be searched by field
 * number, repeat group and screen variable. The builders set the members their kind needs and
 * leave the rest at the defaults, and the modifiers return changed copies, so calls chain inside a
 * table row. The Layout constructor does the numbering once; the lookups afterwards only read. The
 * run-length functions and the element arithmetic need no Layout: they work on strings and on the
 * group item that group_of() returns, where a null group means a single element.
 */
#include "screen/layout.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace screen {

// A constant wins over the variable. The variable is read anew on each call and rounded to the
// nearest integer, halves away from zero: 2.5 gives 3. A default Position, or a variable that
// holds no number, gives nullopt.
std::optional<int> Position::value() const {
  if (constant_) return constant_;
  if (variable_.is_number()) return static_cast<int>(std::lround(variable_.number()));
  return std::nullopt;
}

Item Item::in_group(int ordinal) const {
  Item copy = *this;
  copy.group = ordinal;
  return copy;
}

Item Item::with_flags(std::uint16_t more) const {
  Item copy = *this;
  copy.flags = static_cast<std::uint16_t>(copy.flags | more);
  return copy;
}

Item Item::back_to(int field) const {
  Item copy = *this;
  copy.back_field = field;
  return copy;
}

namespace {

Item make(ItemKind kind, int row, int column, Colour colour) {
  Item item;
  item.kind = kind;
  item.row = row;
  item.column = column;
  item.attribute = colour.attribute;
  item.flags = colour.flags;
  return item;
}

Item make_field(ItemKind kind, int row, int column, Colour colour, Colour selected) {
  Item item = make(kind, row, column, colour);
  item.selected_attribute = selected.attribute;
  return item;
}

}  // namespace

Item paint(int row, int column, int height, int width, Colour colour) {
  Item item = make(ItemKind::kPaintArea, row, column, colour);
  item.height = height;
  item.width = width;
  return item;
}

// The stored-text flag is set even for an empty text; without it the item would count as a string
// variable and item_characters() would give blanks.
Item text(int row, int column, std::string_view text, Colour colour) {
  Item item = make(ItemKind::kText, row, column, colour).with_flags(item_flag::kStoredText);
  item.text = text;
  return item;
}

Item coded_text(int row, int column, std::string coded, Colour colour) {
  Item item = make(ItemKind::kText, row, column, colour)
                  .with_flags(item_flag::kStoredText | item_flag::kRunLength);
  item.text = std::move(coded);
  return item;
}

// Leaves kStoredText unset, which is what marks the item as a string variable.
Item string_variable(int row, int column, ScreenVariable name, int length, Colour colour) {
  Item item = make(ItemKind::kText, row, column, colour);
  item.name = name;
  item.length = length;
  return item;
}

Item display(int row, int column, ScreenVariable name, const Picture& picture, Colour colour) {
  Item item = make(ItemKind::kDisplayField, row, column, colour);
  item.name = name;
  item.picture = &picture;
  return item;
}

// Row, column and colour are placeholders: element_row() and element_column() start from the
// member item's own place and take only the row count and steps from the group.
Item repeat(int rows, int columns, int row_step, int column_step, runtime::Variable index) {
  Item item = make(ItemKind::kRepeatGroup, 1, 1, 0);
  item.rows = rows;
  item.columns = columns;
  item.row_step = row_step;
  item.column_step = column_step;
  item.index = std::move(index);
  return item;
}

Item entry(int row, int column, runtime::Variable variable) {
  Item item = make(ItemKind::kEntryField, row, column, kUnder);
  item.variable = std::move(variable);
  return item;
}

Item entry(int row, int column, const Picture& picture, runtime::Variable variable, Colour colour,
           Colour selected) {
  Item item = make_field(ItemKind::kEntryField, row, column, colour, selected);
  item.picture = &picture;
  item.variable = std::move(variable);
  return item;
}

Item pause(int row, int column, std::string_view prompt, Colour colour, Colour selected) {
  Item item = make_field(ItemKind::kPauseField, row, column, colour, selected);
  item.text = prompt;
  return item;
}

Item pause(int row, int column, runtime::Variable prompt, Colour colour, Colour selected) {
  Item item = make_field(ItemKind::kPauseField, row, column, colour, selected);
  item.variable = std::move(prompt);
  return item;
}

Item point(int row, int column, int bar_height, int bar_width, runtime::Variable variable,
           Colour colour, Colour selected) {
  Item item = make_field(ItemKind::kPointField, row, column, colour, selected);
  item.height = bar_height;
  item.width = bar_width;
  item.variable = std::move(variable);
  return item;
}

std::string run(char character, int count) {
  std::string coded;
  // A count must fit in one byte, so 300 copies become a run of 255 and one of 45, six bytes in
  // all. Zero or a negative count gives an empty string.
  for (; count > 0; count -= 255) {
    coded += '\xFF';
    coded += character;
    coded += static_cast<char>(std::min(count, 255));
  }
  return coded;
}

std::string decode_runs(std::string_view coded) {
  std::string text;
  for (std::size_t i = 0; i < coded.size(); ++i) {
    if (coded[i] != '\xFF') {
      text += coded[i];
    } else if (i + 2 < coded.size()) {
      // The cast keeps counts above 127 positive where char is signed; a negative char would turn
      // into a huge length.
      text.append(static_cast<std::uint8_t>(coded[i + 2]), coded[i + 1]);
      i += 2;
    } else {
      break;
    }
  }
  return text;
}

std::string item_characters(const Item& item) {
  if (item.is_string_variable()) return std::string(static_cast<std::size_t>(item.length), ' ');
  if ((item.flags & item_flag::kRunLength) != 0) return decode_runs(item.text);
  return item.text;
}

Layout::Layout(Header header, std::vector<Item> items)
    : header_(std::move(header)), items_(std::move(items)) {
  // Groups are collected in a pass of their own, so an item may name a group that stands later in
  // the table.
  for (std::size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].kind == ItemKind::kRepeatGroup) groups_.push_back(i);
  }
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Item& item = items_[i];
    assert(item.group >= 0 && static_cast<std::size_t>(item.group) <= groups_.size());
    if (!item.is_field()) continue;
    fields_.push_back(i);
    // The field was pushed just before, so the count is already its 1-based number.
    item.number = field_count();
    if (item.group == 0) continue;
    Item& group = items_[groups_[static_cast<std::size_t>(item.group - 1)]];
    // Zero means no field seen yet. With fields 3 and 4 in a group, field 3 sets both ends and
    // field 4 then moves only the last.
    if (group.first_field == 0) group.first_field = item.number;
    group.last_field = item.number;
  }
}

// The pointer leads into this layout's items and lives no longer than they do. Ordinals start at
// 1, hence the subtraction.
const Item* Layout::group_of(const Item& item) const {
  if (item.group <= 0 || static_cast<std::size_t>(item.group) > groups_.size()) return nullptr;
  return &items_[groups_[static_cast<std::size_t>(item.group - 1)]];
}

const Item* Layout::variable_item(ScreenVariable name) const {
  // Items without a screen variable carry id 0 too, so searching for it would find the first of
  // those.
  if (name.id == 0) return nullptr;
  const auto found = std::find_if(items_.begin(), items_.end(),
                                  [name](const Item& item) { return item.name == name; });
  return found == items_.end() ? nullptr : &*found;
}

int group_elements(const Item* group) {
  return group == nullptr ? 1 : std::max(1, group->rows * group->columns);
}

// Elements run down the rows first: with 3 rows, element 4 is back in the first row. The check on
// rows also keeps the remainder from dividing by zero.
int element_row(const Item& item, const Item* group, int element) {
  if (group == nullptr || group->rows < 1) return item.row;
  return item.row + group->row_step * ((element - 1) % group->rows);
}

// Integer division moves one column on after each full set of rows: with 3 rows, elements 1 to 3
// give 0 and 4 to 6 give 1.
int element_column(const Item& item, const Item* group, int element) {
  if (group == nullptr || group->rows < 1) return item.column;
  return item.column + group->column_step * ((element - 1) / group->rows);
}

int current_element(const Item* group) {
  if (group == nullptr || !group->index.is_number()) return 1;
  const double value = group->index.number();
  const int elements = group_elements(group);
  // Written as a negated range test so that NaN also falls back to 1. It must precede the cast,
  // which is undefined for values an int cannot hold; a fraction within range is cut off, 2.9 to
  // 2.
  if (!(value >= 1 && value <= elements)) return 1;
  return static_cast<int>(value);
}

}  // namespace screen
