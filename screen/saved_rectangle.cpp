/*
 * Copies a rectangle of display cells and the cursor state into a value and later writes them
 * back. Both directions walk the cells row by row, so a cell's position in the vector alone says
 * where it belongs. The display kind is kept so that colours can be converted on the way back.
 */
#include "screen/saved_rectangle.h"

#include "platform/machine.h"
#include "screen/attributes.h"
#include "screen/draw.h"

namespace screen {

SavedRectangle save_rectangle(int row, int column, int rows, int columns) {
  const Area area = clamp_area({row, column, rows, columns});
  platform::DisplayMemory& display = platform::machine().display();
  // Filled from the clamped area, not from the arguments, so the stored size matches the number of
  // cells copied below.
  SavedRectangle saved{.row = area.row,
                       .column = area.column,
                       .rows = area.rows,
                       .columns = area.columns,
                       .cells = {},
                       .monochrome = platform::machine().monochrome(),
                       .cursor_row = display.cursor_row,
                       .cursor_column = display.cursor_column,
                       .cursor_shape = display.cursor_shape};
  saved.cells.reserve(static_cast<std::size_t>(area.rows * area.columns));
  for (int r = area.row; r < area.row + area.rows; ++r) {
    for (int c = area.column; c < area.column + area.columns; ++c) {
      saved.cells.push_back(display.at(r, c));
    }
  }
  return saved;
}

SavedRectangle save_whole_screen() {
  return save_rectangle(1, 1, platform::kRows, platform::kColumns);
}

void restore_rectangle(const SavedRectangle& saved) {
  platform::DisplayMemory& display = platform::machine().display();
  // Mapped one way only: attributes saved on a monochrome display go back unchanged on a colour
  // one.
  const bool map = !saved.monochrome && platform::machine().monochrome();
  auto cell = saved.cells.begin();
  for (int r = saved.row; r < saved.row + saved.rows; ++r) {
    // The second condition ends the copy early if cells holds fewer than rows x columns entries.
    for (int c = saved.column; c < saved.column + saved.columns && cell != saved.cells.end();
         ++c, ++cell) {
      display.at(r, c) = {cell->character, map ? monochrome(cell->attribute) : cell->attribute};
    }
  }
  display.cursor_row = saved.cursor_row;
  display.cursor_column = saved.cursor_column;
  display.cursor_shape = saved.cursor_shape;
}

}  // namespace screen
