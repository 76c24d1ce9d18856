#pragma once
// The run time's own windows (halt window, stop window, critical-error prompt, help message
// boxes): a framed box in the system window colour and window style of the start-up settings,
// with its shadow one row below and one column to the right.
//
//   screen::SystemWindow window(10, 16, 7, 50);   // saves what it covers, draws the box
//   screen::write_text(11, 20, "Program Stop");   // in the window's colour already
//   ...                                           // its destructor restores the screen

#include <cstdint>

#include "screen/saved_rectangle.h"

namespace screen {

// The colour of the run time's windows (the setting, through the monochrome mapping).
std::uint8_t system_window_attribute();

// Draws the box: blanks in the system window colour, the frame of the window style (double or
// single line) on its edges, and the shadow when the style has one. Clamped to the screen.
void draw_system_window(int row, int column, int rows, int columns);

// Saves the rectangle the box and its shadow cover: rows + 1 by columns + 1.
SavedRectangle save_system_window(int row, int column, int rows, int columns);

// Saves, draws, and restores on destruction.
class SystemWindow {
 public:
  SystemWindow(int row, int column, int rows, int columns);
  ~SystemWindow();
  SystemWindow(const SystemWindow&) = delete;
  SystemWindow& operator=(const SystemWindow&) = delete;

 private:
  SavedRectangle under_;
};

}  // namespace screen
