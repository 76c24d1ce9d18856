#pragma once
// Shows display memory on a terminal. Each render compares display memory with what the
// terminal already shows and writes only the cells that differ, then places and shapes the
// cursor, all as one frame wrapped in synchronized-update mode.
//
// The 25x80 screen sits at the terminal's top-left corner. A terminal of 24 rows shows rows 2
// to 25 (row 1 is blank on nearly every screen); a smaller one shows a one-line notice
// instead. A switched-off display (display_on false) shows all black; display memory is not
// touched, and the screen comes back when it is switched on.
//
//   TerminalOutput output{profile};
//   std::string frame;
//   output.render(display, {25, 80}, frame);
//   write(fd, frame.data(), frame.size());

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/display_memory.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_profile.h"

namespace platform {

struct TerminalSize {
  int rows = kRows;
  int columns = kColumns;
};

enum class TerminalView {
  kFullScreen,     // rows 1..25
  kWithoutRowOne,  // rows 2..25 in a terminal of 24 rows
  kTooSmall,       // the notice alone
};
TerminalView view_for(TerminalSize size);

inline constexpr std::string_view kTooSmallNotice =
    "freqlist needs a terminal of at least 80 columns and 24 rows";

// The DECSCUSR style for a BIOS cursor shape: underline for the normal shape, block for the
// insert shape, bar for the numeric overwrite shape, blinking as the PC's cursor does.
int cursor_style(std::uint16_t shape);

class TerminalOutput {
 public:
  explicit TerminalOutput(const TerminalProfile& profile);

  // Appends to `frame` what brings the terminal to showing `display` at `size`; nothing when
  // it already does. Pre: the terminal shows what the previous frames left.
  void render(const DisplayMemory& display, TerminalSize size, std::string& frame);

  // The terminal's contents are not known (start, resume, resize): the next frame clears it
  // and paints everything.
  void invalidate();

 private:
  struct Position {
    int row, column;  // the terminal's, 1-based
    friend bool operator==(const Position&, const Position&) = default;
  };
  void paint_cells(const DisplayMemory& display, int first_row, std::string& out);
  void move_to(Position position, std::string& out);
  void place_cursor(const DisplayMemory& display, int first_row, std::string& out);

  TerminalProfile profile_;
  TerminalColours colours_;
  bool known_ = false;  // shown_ and the notice reflect the terminal
  TerminalView view_ = TerminalView::kFullScreen;
  std::array<Cell, kRows * kColumns> shown_{};  // by terminal row, from row 1
  std::optional<std::uint8_t> pen_;             // the attribute the terminal writes in
  std::optional<Position> cursor_;              // where the terminal's cursor is
  std::optional<bool> cursor_visible_;
  std::optional<int> cursor_style_;
};

}  // namespace platform
