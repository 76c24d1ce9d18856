#pragma once
// A rectangle of the display saved with what it takes to put it back exactly: its cells, the
// display kind at the time, the cursor position and shape. Windows, the help window, the halt
// and stop windows and the critical-error prompt save what they cover this way.
//
//   screen::SavedRectangle under = screen::save_rectangle(7, 12, 10, 55);
//   ...draw...
//   screen::restore_rectangle(under);

#include <cstdint>
#include <vector>

#include "platform/display_memory.h"

namespace screen {

struct SavedRectangle {
  int row = 1;
  int column = 1;
  int rows = 0;
  int columns = 0;
  std::vector<platform::Cell> cells;  // row by row
  bool monochrome = false;
  int cursor_row = 1;
  int cursor_column = 1;
  std::uint16_t cursor_shape = platform::cursor_shape::kNormal;
};

// Saves the rectangle, clamped to the screen (see clamp_area in draw.h).
SavedRectangle save_rectangle(int row, int column, int rows, int columns);
SavedRectangle save_whole_screen();
// Puts cells, cursor position and shape back. Saved in colour and restored on a monochrome
// display, the attributes pass through the monochrome mapping.
void restore_rectangle(const SavedRectangle& saved);

}  // namespace screen
