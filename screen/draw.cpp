/*
 * Carries out the program's direct drawing operations on the machine's display memory. Area
 * operations first bring their rectangle onto the screen, record it as the current area and then
 * write cells through write_text() and fill_blanks(), passing the forced colour if there is one.
 * The recorded area supplies the position for a later put_text() that omits it. Assignments to
 * screen variables take another path: they look up the item on the top screen, format the value
 * and write it in the item's working attribute, leaving the current area alone.
 */
#include "screen/draw.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/machine.h"
#include "screen/attributes.h"
#include "screen/picture.h"
#include "screen/screen_stack.h"

namespace screen {
namespace {

Area& area_state() {
  static Area current;
  return current;
}

platform::DisplayMemory& display() {
  return platform::machine().display();
}

int clamp_row(int row) {
  return std::clamp(row, 1, platform::kRows);
}
int clamp_column(int column) {
  return std::clamp(column, 1, platform::kColumns);
}

// CLEARAREA's and SCROLLAREA's rectangle: omitted row and column 1, omitted or 0 extents to
// the edge of the screen.
Area edge_area(Arg row, Arg column, Arg rows, Arg columns) {
  // The start is clamped first because the default extents are measured from it: row 6 with no
  // height gives 25 - 6 + 1 = 20 rows. Negative extents pass through here and become 0 in
  // clamp_area().
  const int r = clamp_row(row.value_or(1));
  const int c = clamp_column(column.value_or(1));
  const int height = rows.value_or(0) == 0 ? platform::kRows - r + 1 : *rows;
  const int width = columns.value_or(0) == 0 ? platform::kColumns - c + 1 : *columns;
  return clamp_area({r, c, height, width});
}

// A value as PUTTEXT and screen variables show it: through the picture, else as it stands.
std::string shown_text(const Picture* picture, std::string_view text) {
  return picture != nullptr ? format(*picture, text) : std::string(text);
}
std::string shown_text(const Picture* picture, double number) {
  return picture != nullptr ? format(*picture, number) : number_text(number);
}

}  // namespace

Area clamp_area(Area area) {
  // Position before size, since the limits depend on it: row 24 with 5 rows is cut to 2. The upper
  // limit is then at least 1, which keeps the clamp range valid.
  area.row = clamp_row(area.row);
  area.column = clamp_column(area.column);
  area.rows = std::clamp(area.rows, 0, platform::kRows - area.row + 1);
  area.columns = std::clamp(area.columns, 0, platform::kColumns - area.column + 1);
  return area;
}

// Unlike clamp_area(), this cuts off what lies outside instead of moving the rectangle: row -1
// with 4 rows leaves rows 1 and 2, where clamp_area() would give rows 1 to 4. A rectangle wholly
// outside gets a zero extent, so loops over it do nothing.
Area visible_part(Area area) {
  const int top = std::max(area.row, 1);
  const int left = std::max(area.column, 1);
  const int bottom = std::min(area.row + area.rows - 1, platform::kRows);
  const int right = std::min(area.column + area.columns - 1, platform::kColumns);
  return {top, left, std::max(0, bottom - top + 1), std::max(0, right - left + 1)};
}

Area current_area() {
  return area_state();
}
void set_current_area(Area area) {
  area_state() = area;
}

void write_text(int row, int column, std::string_view text, std::optional<std::uint8_t> attribute) {
  // Callers may pass an attribute that is already mapped; mapping it a second time does not change
  // it.
  const std::optional<std::uint8_t> shown =
      attribute ? std::optional(for_display(*attribute)) : std::nullopt;
  if (row < 1 || row > platform::kRows) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = column + static_cast<int>(i);
    // Characters left of the screen are skipped one by one so that the rest keep their columns:
    // "hello" at column -1 shows "llo" from column 1.
    if (c < 1) continue;
    if (c > platform::kColumns) break;
    platform::Cell& cell = display().at(row, c);
    cell.character = static_cast<std::uint8_t>(text[i]);
    if (shown) cell.attribute = *shown;
  }
}

void fill_attribute(Area area, std::uint8_t attribute) {
  area = visible_part(area);
  const std::uint8_t shown = for_display(attribute);
  for (int r = area.row; r < area.row + area.rows; ++r) {
    for (int c = area.column; c < area.column + area.columns; ++c) {
      display().at(r, c).attribute = shown;
    }
  }
}

void fill_blanks(Area area, std::optional<std::uint8_t> attribute) {
  area = visible_part(area);
  const std::string blanks(static_cast<std::size_t>(area.columns), ' ');
  for (int r = area.row; r < area.row + area.rows; ++r) {
    write_text(r, area.column, blanks, attribute);
  }
}

void set_color(Arg foreground, Arg background, Arg border) {
  // The border is handled separately, so a call with only a border leaves the forced colour as it
  // was.
  if (border) {
    display().border = static_cast<std::uint8_t>(*border & 0x0F);
    set_forced_border(true);
  }
  if (foreground || background) {
    const int fore = foreground.value_or(7);
    const int back = background.value_or(0);
    // Bit 4 of the foreground moves to the blink bit: foreground 18 on background 3 gives 0x02 |
    // 0x80 | 0x30 = 0xB2.
    set_forced_colour(
        static_cast<std::uint8_t>((fore & 0x0F) | ((fore & 0x10) << 3) | ((back & 7) << 4)));
  } else if (!border) {
    // Reached only when all three arguments are omitted, which ends the forcing of both colour and
    // border.
    set_forced_colour(std::nullopt);
    set_forced_border(false);
  }
}

void clear_area(Arg row, Arg column, Arg rows, Arg columns) {
  const Area area = edge_area(row, column, rows, columns);
  set_current_area(area);
  fill_blanks(area, forced_colour());
}

void put_text(Arg row, Arg column, std::string_view text, const Picture* picture) {
  const std::string shown = shown_text(picture, text);
  // The width is that of the formatted text. The old current area is read here, before it is
  // replaced below, so repeated calls without a position start at the same cell.
  const Area area =
      clamp_area({row.value_or(current_area().row), column.value_or(current_area().column), 1,
                  static_cast<int>(shown.size())});
  write_text(area.row, area.column, shown, forced_colour());
  set_current_area(area);
}

void put_text(Arg row, Arg column, double number, const Picture* picture) {
  // The number is already formatted, so the picture is not passed on; otherwise it would be
  // applied twice.
  put_text(row, column, shown_text(picture, number));
}

void place_cursor(Arg row, Arg column) {
  if (row && column) {
    display().cursor_row = clamp_row(*row);
    display().cursor_column = clamp_column(*column);
    set_cursor_shape(CursorShape::kNormal);
  } else {
    set_cursor_shape(CursorShape::kHidden);
  }
}

void set_cursor_shape(CursorShape shape) {
  // Scan lines start-end in the BIOS form, for a monochrome adapter and for a colour one.
  struct Shape {
    std::uint16_t monochrome, colour;
  };
  static constexpr std::array<Shape, 4> kShapes{{
      {0x0B0D, platform::cursor_shape::kNormal},
      {0x020B, platform::cursor_shape::kNumericOverwrite},
      {0x050D, platform::cursor_shape::kInsert},
      {platform::cursor_shape::kHidden, platform::cursor_shape::kHidden},
  }};
  // The enumerator is the index, so the table must keep the order of CursorShape.
  const Shape& lines = kShapes[static_cast<std::size_t>(shape)];
  display().cursor_shape = platform::machine().monochrome() ? lines.monochrome : lines.colour;
}

void scroll_area(Arg row, Arg column, Arg rows, Arg columns, Arg count) {
  const Area area = edge_area(row, column, rows, columns);
  set_current_area(area);
  int lines = count.value_or(0);
  if (lines == 0 || lines > platform::kRows || lines < -platform::kRows) lines = 1;
  // A count beyond the area's height blanks it entirely: 10 lines in a 4-row area give a shift of
  // 4, and the copy loop does not run.
  const int shift = std::min(std::abs(lines), area.rows);
  const bool up = lines > 0;
  // Characters move; attributes stay with their cells.
  for (int i = 0; i < area.rows - shift; ++i) {
    // Rows are copied starting at the edge they move towards, so each source row is read before it
    // is overwritten. For rows 5 to 8 and one line, up copies 6 to 5 first, down copies 7 to 8
    // first.
    const int to = up ? area.row + i : area.row + area.rows - 1 - i;
    const int from = up ? to + shift : to - shift;
    for (int c = area.column; c < area.column + area.columns; ++c) {
      display().at(to, c).character = display().at(from, c).character;
    }
  }
  // The vacated rows are at the bottom after scrolling up and at the top after scrolling down.
  // With no forced colour they keep their attributes.
  const int first_empty = up ? area.row + area.rows - shift : area.row;
  fill_blanks({first_empty, area.column, shift, area.columns}, forced_colour());
}

int item_width(const Item& item) {
  const auto picture_width = [&item] {
    return item.picture != nullptr ? static_cast<int>(item.picture->width) : 0;
  };
  switch (item.kind) {
    case ItemKind::kPaintArea:
    case ItemKind::kPointField:
      return item.width;
    case ItemKind::kText:
      return item.is_string_variable() ? item.length
                                       : static_cast<int>(item_characters(item).size());
    case ItemKind::kDisplayField:
      return picture_width();
    case ItemKind::kEntryField:
      if (item.picture != nullptr && item.picture->kind == PictureKind::kString &&
          item.variable.is_string()) {
        // A 15-wide picture on a 10-character variable takes 10 columns, and a 20-wide one on 30
        // characters takes 20.
        return std::min(picture_width(), static_cast<int>(item.variable.length()));
      }
      return picture_width();
    case ItemKind::kPauseField:
      return static_cast<int>(item.variable.is_string() ? item.variable.length()
                                                        : item.text.size());
    case ItemKind::kRepeatGroup:
      return 0;
  }
  return 0;
}

namespace {

// Writes a value's text into a screen variable of the top screen, cut or padded to its width.
void show_in(const Item& item, std::string shown) {
  // The top screen is dereferenced unchecked, so the item must come from a successful
  // top_variable() lookup, as in both assign() overloads.
  const OpenScreen& screen = *top_screen();
  // Padding overwrites what a longer earlier value left behind. The width is held at 0 or more
  // because a negative one would turn into a huge size in the cast.
  shown.resize(static_cast<std::size_t>(std::max(0, item_width(item))), ' ');
  write_text(screen.screen_row(item), screen.screen_column(item), shown,
             screen.working_attribute(item));
}

}  // namespace

void assign(ScreenVariable name, std::string_view text) {
  if (const Item* item = top_variable(name)) {
    show_in(*item, shown_text(item->picture, text));
  }
}

void assign(ScreenVariable name, double number) {
  if (const Item* item = top_variable(name)) {
    show_in(*item, shown_text(item->picture, number));
  }
}

}  // namespace screen
