#pragma once
// The PC's text display as the run time sees it: 25 rows of 80 cells (a code page 437
// character and an attribute byte), a cursor with a position and a shape, a display-on flag
// and the border colour. Both machines keep one; the terminal backend shows it.

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Cursor shapes in the BIOS form: start scan line in the high byte, end line in the low byte.
// Bit 5 of the start line hides the cursor.
namespace cursor_shape {
inline constexpr std::uint16_t kNormal = 0x0607;
inline constexpr std::uint16_t kNumericOverwrite = 0x0107;
inline constexpr std::uint16_t kInsert = 0x0407;
inline constexpr std::uint16_t kHidden = 0x2F00;
inline constexpr bool is_hidden(std::uint16_t shape) { return (shape & 0x2000) != 0; }
}  // namespace cursor_shape

class DisplayMemory {
 public:
  // Rows and columns are 1-based, as everywhere in the run time. Pre: 1..25 and 1..80.
  Cell& at(int row, int column) { return cells_[index(row, column)]; }
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }

  int cursor_row = 1;
  int cursor_column = 1;
  std::uint16_t cursor_shape = cursor_shape::kNormal;
  bool display_on = true;
  std::uint8_t border = 0;

 private:
  static constexpr std::size_t index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
  }
  std::array<Cell, kRows * kColumns> cells_{};
};

}  // namespace platform
