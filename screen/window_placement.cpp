/*
 * Computes a window's top row and left column from a reference position, trying the near side,
 * then the far side, then the centre.
 */
#include "screen/window_placement.h"

#include <algorithm>

#include "platform/display_memory.h"

namespace screen {

int place_window_row(int reference_row, int height) {
  constexpr int kRows = platform::kRows;
  if (kRows - (reference_row + 1) + 1 >= height) return reference_row + 1;
  if (height <= reference_row - 1) return reference_row - height;
  return (kRows - height) / 2 + 1;
}

int place_window_column(int reference_column, int reference_width, int width) {
  constexpr int kColumns = platform::kColumns;
  const int column = std::clamp(reference_column, 1, kColumns);
  if (kColumns - (column + reference_width) + 1 >= width) return column + reference_width;
  // The right edge lands on the reference column itself: with column 44 and width 43 the window
  // covers 2 to 44.
  if (width <= column) return column - width + 1;
  return (kColumns - width) / 2 + 1;
}

}  // namespace screen
