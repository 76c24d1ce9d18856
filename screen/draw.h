#pragma once
// The drawing operations the program calls directly (SETCOLOR, CLEARAREA, PUTTEXT,
// PLACECURSOR, SCROLLAREA, ROWOF, COLOF, HEIGHTOF, WIDTHOF), assignment to the screen variables
// of the top screen, the current area and the cell writers the other screen pieces use.
// Rows 1..25 and columns 1..80; everything is clamped to the screen.
//
//   screen::clear_area(6, 2, 15, 78);
//   screen::put_text(24, 3, "Finally! A play day!");
//   screen::assign(LOCATOR, "146.5");      // a display field of the top screen, shown at once
//   screen::place_cursor(22, 44);
//   screen::place_cursor();                // hidden

#include <cstdint>
#include <optional>
#include <string_view>

#include "screen/layout.h"

namespace screen {

using Arg = std::optional<int>;  // an argument the caller may omit

// A rectangle of the screen.
struct Area {
  int row = 1;
  int column = 1;
  int rows = 1;
  int columns = 0;
  friend bool operator==(const Area&, const Area&) = default;
};
// Row and column clamped to the screen, height and width cut to end on row 25 and column 80.
Area clamp_area(Area area);

// The current area: the last rectangle used by a screen operation (ACCEPT sets the field's).
Area current_area();
void set_current_area(Area area);

// SETCOLOR: foreground 0..31 (16..31 blinking), background 0..7, border 0..15, each optional.
void set_color(Arg foreground = {}, Arg background = {}, Arg border = {});

// CLEARAREA: row and column default to 1, rows and columns omitted or 0 run to the edge.
void clear_area(Arg row = {}, Arg column = {}, Arg rows = {}, Arg columns = {});

// PUTTEXT: row or column omitted: the current area's. With a picture the value is formatted
// first (a string picture pads the text to its width).
void put_text(Arg row, Arg column, std::string_view text, const Picture* picture = nullptr);
void put_text(Arg row, Arg column, double number, const Picture* picture = nullptr);

// PLACECURSOR: both given: the normal cursor there; either omitted: hidden.
void place_cursor(Arg row = {}, Arg column = {});

// SCROLLAREA: positive count moves characters up, negative down; 0, omitted or beyond the
// height: 1.
void scroll_area(Arg row, Arg column, Arg rows, Arg columns, Arg count);

// Cursor shapes by use.
enum class CursorShape { kNormal, kNumericOverwrite, kInsert, kHidden };
void set_cursor_shape(CursorShape shape);

// ROWOF, COLOF, HEIGHTOF, WIDTHOF: of a field of the top screen (relative numbers allowed),
// of a screen variable of the top screen (its current element), of an open layout (its
// window), or with no argument of the current area. Unknown fields and variables give 0.
int row_of();
int row_of(int field);
int row_of(ScreenVariable name);
int row_of(const Layout& layout);
int column_of();
int column_of(int field);
int column_of(ScreenVariable name);
int column_of(const Layout& layout);
int height_of();
int height_of(int field);
int height_of(ScreenVariable name);
int height_of(const Layout& layout);
int width_of();
int width_of(int field);
int width_of(ScreenVariable name);
int width_of(const Layout& layout);

// Assigning a display field or string variable of the top screen: written at once, in the
// element the group's index names, in the item's working attribute.
// A variable the top screen does not have is ignored.
void assign(ScreenVariable name, std::string_view text);
void assign(ScreenVariable name, double number);

// The width a field or screen variable takes on the screen: its picture's (cut to its
// variable's length for string pictures), a string variable's length, a point field's bar.
int item_width(const Item& item);

// The part of a rectangle that lies on the screen (possibly empty).
Area visible_part(Area area);

// Cell writers: what falls off the screen is dropped; attributes pass the monochrome mapping.
// Without an attribute the characters are written and the attributes kept.
void write_text(int row, int column, std::string_view text,
                std::optional<std::uint8_t> attribute = std::nullopt);
// Gives the rectangle an attribute without changing its characters.
void fill_attribute(Area area, std::uint8_t attribute);
// Fills the rectangle with blanks in `attribute`, or keeping the attributes when none.
void fill_blanks(Area area, std::optional<std::uint8_t> attribute = std::nullopt);

}  // namespace screen
