/*
 * Draws the framed, shadowed boxes of the run time and puts back what they covered. Colour, line
 * style and shadow are read from the settings at each drawing. SystemWindow ties the steps
 * together: it saves the area, draws the box, and restores the area when it is destroyed.
 */
#include "screen/system_window.h"

#include <string>

#include "platform/machine.h"
#include "runtime/settings.h"
#include "screen/attributes.h"
#include "screen/draw.h"

namespace screen {
namespace {

struct FrameCharacters {
  char top_left, horizontal, top_right, vertical, bottom_left, bottom_right;
};
constexpr FrameCharacters kDoubleLine{'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'};
constexpr FrameCharacters kSingleLine{'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'};

// The shadow darkens the cells it falls on and keeps their characters: dark grey on black,
// plain normal video on a monochrome display (its mapping would make 0x08 bright).
std::uint8_t shadow_attribute() {
  return platform::machine().monochrome() ? 0x07 : 0x08;
}

// Needs at least 2 rows and 2 columns: with fewer columns, inner would be negative and turn into a
// huge string length. A box of 7 by 50 at (10, 16) has inner 48, bottom 16 and right 65.
void draw_frame(const Area& box, std::uint8_t attribute, const FrameCharacters& frame) {
  const std::size_t inner = static_cast<std::size_t>(box.columns - 2);
  const int bottom = box.row + box.rows - 1;
  const int right = box.column + box.columns - 1;
  write_text(box.row, box.column,
             frame.top_left + std::string(inner, frame.horizontal) + frame.top_right, attribute);
  for (int r = box.row + 1; r < bottom; ++r) {
    write_text(r, box.column, std::string(1, frame.vertical), attribute);
    write_text(r, right, std::string(1, frame.vertical), attribute);
  }
  write_text(bottom, box.column,
             frame.bottom_left + std::string(inner, frame.horizontal) + frame.bottom_right,
             attribute);
}

}  // namespace

std::uint8_t system_window_attribute() {
  return for_display(runtime::settings().system_window_colour);
}

void draw_system_window(int row, int column, int rows, int columns) {
  const Area box = clamp_area({row, column, rows, columns});
  const std::uint8_t attribute = system_window_attribute();
  fill_blanks(box, attribute);
  const runtime::WindowStyle style = runtime::settings().window_style;
  if (box.rows >= 2 && box.columns >= 2) {
    draw_frame(box, attribute, style.double_line ? kDoubleLine : kSingleLine);
  }
  // Both strips start one cell in from the box's corner and meet at the lower right. For 7 by 50
  // at (10, 16) they are row 17, columns 17 to 66, and column 66, rows 11 to 17.
  if (style.shadow) {
    fill_attribute({box.row + box.rows, box.column + 1, 1, box.columns}, shadow_attribute());
    fill_attribute({box.row + 1, box.column + box.columns, box.rows, 1}, shadow_attribute());
  }
}

SavedRectangle save_system_window(int row, int column, int rows, int columns) {
  return save_rectangle(row, column, rows + 1, columns + 1);
}

// under_ is initialised before the body runs, so the screen is saved before the box is drawn over
// it.
SystemWindow::SystemWindow(int row, int column, int rows, int columns)
    : under_(save_system_window(row, column, rows, columns)) {
  draw_system_window(row, column, rows, columns);
}

// Overlapping windows must be destroyed in the reverse order of their making, or an older picture
// overwrites a newer one.
SystemWindow::~SystemWindow() {
  restore_rectangle(under_);
}

}  // namespace screen
