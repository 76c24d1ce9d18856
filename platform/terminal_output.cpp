/*
 * Turns display memory into the escape sequences that bring a terminal up to date. render picks
 * the view for the terminal's size, paints the cells that differ from shown_, then places the
 * cursor, and wraps the result as one update. The painting steps share a record of the terminal's
 * state (pen, cursor position, visibility and style), and an empty optional there means unknown,
 * which forces the next write. That record holds only if every frame reaches the terminal, in
 * order.
 */
#include "platform/terminal_output.h"

#include <algorithm>

#include "platform/cp437.h"

namespace platform {
namespace {

constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
constexpr std::string_view kEndUpdate = "\x1b[?2026l";
// The colours are reset first because many terminals erase with the current background.
constexpr std::string_view kClear = "\x1b[0m\x1b[2J";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";

// What a switched-off display shows in every cell.
constexpr Cell kDark{' ', 0x00};

// DECSCUSR styles.
constexpr int kBlinkingBlock = 1, kBlinkingUnderline = 3, kBlinkingBar = 5;

struct KnownShape {
  std::uint16_t colour, monochrome;  // the same use on the two adapters
  int style;
};
constexpr KnownShape kKnownShapes[] = {
    {cursor_shape::kNormal, 0x0B0D, kBlinkingUnderline},
    {cursor_shape::kInsert, 0x050D, kBlinkingBlock},
    {cursor_shape::kNumericOverwrite, 0x020B, kBlinkingBar},
};

}  // namespace

TerminalView view_for(TerminalSize size) {
  // With 80 columns, 23 rows are too few, 24 drop row one, and 25 or more show everything.
  if (size.columns < kColumns || size.rows < kRows - 1) return TerminalView::kTooSmall;
  return size.rows < kRows ? TerminalView::kWithoutRowOne : TerminalView::kFullScreen;
}

int cursor_style(std::uint16_t shape) {
  for (const KnownShape& known : kKnownShapes) {
    if (shape == known.colour || shape == known.monochrome) return known.style;
  }
  // Any other shape by how much of the cell it covers: a third or less is an underline.
  const int start = (shape >> 8) & 0x1F, end = shape & 0x1F;
  // An end line above 7 implies a 14-line cell. 0x0C0D covers 2 lines, 2 * 3 <= 14, an underline;
  // 0x0007 covers 8 of 8, a block; 0x0700 starts after its end and also counts as a block.
  const int cell_height = end > 7 ? 14 : 8;
  return start <= end && (end - start + 1) * 3 <= cell_height ? kBlinkingUnderline : kBlinkingBlock;
}

TerminalOutput::TerminalOutput(const TerminalProfile& profile)
    : profile_(profile), colours_(profile.colours) {}

void TerminalOutput::invalidate() {
  known_ = false;
}

void TerminalOutput::move_to(Position position, std::string& out) {
  if (cursor_ == position) return;
  out += "\x1b[";
  out += std::to_string(position.row);
  out += ';';
  out += std::to_string(position.column);
  out += 'H';
  cursor_ = position;
}

void TerminalOutput::paint_cells(const DisplayMemory& display, int first_row, std::string& out) {
  for (int row = first_row; row <= kRows; ++row) {
    const int terminal_row = row - first_row + 1;
    for (int column = 1; column <= kColumns; ++column) {
      const Cell cell = display.display_on ? display.at(row, column) : kDark;
      // Indexed by terminal row: in the 24-row view display row 2 uses the first slots.
      Cell& shown = shown_[static_cast<std::size_t>((terminal_row - 1) * kColumns + column - 1)];
      if (known_ && shown == cell) continue;
      move_to({terminal_row, column}, out);
      colours_.append_change(out, pen_, cell.attribute);
      pen_ = cell.attribute;
      out += colours_.hides_text(cell.attribute) ? cp437::to_utf8(' ')
                                                 : cp437::to_utf8(cell.character);
      shown = cell;
      // After the last column the terminal waits to wrap: its position is not to be relied on.
      cursor_ =
          column < kColumns ? std::optional{Position{terminal_row, column + 1}} : std::nullopt;
    }
  }
}

void TerminalOutput::place_cursor(const DisplayMemory& display, int first_row, std::string& out) {
  // A cursor on row 1 in the 24-row view has no place on the terminal and is hidden. Position and
  // style are left alone while hidden, and sent when it shows again.
  const bool visible = display.display_on && !cursor_shape::is_hidden(display.cursor_shape) &&
                       display.cursor_row >= first_row && display.cursor_row <= kRows &&
                       display.cursor_column >= 1 && display.cursor_column <= kColumns;
  if (visible) {
    move_to({display.cursor_row - first_row + 1, display.cursor_column}, out);
    const int style = cursor_style(display.cursor_shape);
    if (!profile_.linux_console && cursor_style_ != style) {
      out += "\x1b[" + std::to_string(style) + " q";
      cursor_style_ = style;
    }
  }
  if (cursor_visible_ != visible) {
    out += visible ? kShowCursor : kHideCursor;
    cursor_visible_ = visible;
  }
}

void TerminalOutput::render(const DisplayMemory& display, TerminalSize size, std::string& frame) {
  const TerminalView view = view_for(size);
  // shown_ maps to other display rows in another view, so nothing in it can be compared.
  if (view != view_) {
    view_ = view;
    known_ = false;
  }
  std::string body;
  if (!known_) {  // after a resume the terminal also shows its own cursor again
    body += kClear;
    pen_.reset();
    cursor_.reset();
    cursor_visible_.reset();
    cursor_style_.reset();
  }
  if (view == TerminalView::kTooSmall) {
    if (!known_) {
      move_to({1, 1}, body);
      // A negative width would turn into a huge length in the cast, hence the max with 0.
      body += kTooSmallNotice.substr(0, static_cast<std::size_t>(std::max(size.columns, 0)));
      // The notice moved the terminal's cursor without move_to recording it.
      cursor_.reset();
      body += kHideCursor;
      cursor_visible_ = false;
      known_ = true;
    }
  } else {
    const int first_row = view == TerminalView::kFullScreen ? 1 : 2;
    paint_cells(display, first_row, body);
    // Set only after painting, because paint_cells skips matching cells as soon as it is true.
    known_ = true;
    place_cursor(display, first_row, body);
  }
  if (body.empty()) return;
  if (profile_.linux_console) {
    frame += body;
    return;
  }
  frame += kBeginUpdate;
  frame += body;
  frame += kEndUpdate;
}

}  // namespace platform
