#pragma once
// Where a window opens: just below and to the right of a reference (the position the layout
// gives, else the current area), else above or to the left of it, else centred.
//
//   place_window_row(20, 15);        // 5: no room below row 20, so it ends on row 19
//   place_window_column(22, 0, 38);  // 22

namespace screen {

// Top row of a window `height` rows high for the reference row (a given top row minus 1, or
// the current area's row).
int place_window_row(int reference_row, int height);
// Left column of a window `width` wide for the reference column and width (a given left
// column with width 0, or the current area's column and width).
int place_window_column(int reference_column, int reference_width, int width);

}  // namespace screen
