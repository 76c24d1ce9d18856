#include "runtime/halt_window.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/machine.h"
#include "runtime/settings.h"
#include "screen/draw.h"
#include "screen/key_reader.h"
#include "screen/system_window.h"

namespace runtime {
namespace {

// The window and its parts, as rows and columns of the screen.
constexpr int kTop = 8;
constexpr int kLeft = 10;
constexpr int kRows = 12;
constexpr int kColumns = 63;
constexpr std::string_view kTitle = "Program Halt";
constexpr int kTitleRow = 9;
constexpr int kFirstMessageRow = 10;
constexpr int kLines = 8;  // rows 10..17
constexpr int kFirstColumn = 12;
constexpr int kLastColumn = 70;                           // 59 columns
constexpr int kEntryRow = kFirstMessageRow + kLines - 1;  // text enters on row 17
constexpr std::string_view kPrompt = "Press any key to continue";
constexpr int kPromptRow = 18;
constexpr int kPromptColumn = kLeft + (64 - static_cast<int>(kPrompt.size())) / 2;  // 29
constexpr std::size_t kLineWidth = kLastColumn - kFirstColumn + 1;

struct HaltWindowState {
  std::array<std::string, kLines> lines;  // the message area, top to bottom
  int column = kFirstColumn;              // where the next character goes on the bottom line
  int lines_since_pause = 0;
  bool pending = false;
  bool showing = false;

  HaltWindowState() { lines.fill(std::string(kLineWidth, ' ')); }
};

HaltWindowState& state() {
  static HaltWindowState halt_window;
  return halt_window;
}

// Waits for any key. A key script that has run out, or a terminal that has gone, cannot
// answer: the wait ends as though a key came.
void wait_for_any_key() {
  try {
    screen::read_key_direct();
  } catch (const platform::InputEnded&) {
  }
}

void draw_message_area() {
  const std::uint8_t colour = screen::system_window_attribute();
  for (int line = 0; line < kLines; ++line) {
    screen::write_text(kFirstMessageRow + line, kFirstColumn, state().lines[line], colour);
  }
}

// The window's contents over the box that SystemWindow draws.
void draw_title_and_messages() {
  const int title_column = kLeft + (kColumns + 1 - static_cast<int>(kTitle.size())) / 2;
  screen::write_text(kTitleRow, title_column, kTitle, screen::system_window_attribute());
  draw_message_area();
}

void show_prompt_and_wait(bool wait) {
  const std::uint8_t colour = screen::system_window_attribute();
  screen::write_text(kPromptRow, kPromptColumn, kPrompt, colour);
  if (wait) wait_for_any_key();
  screen::write_text(kPromptRow, kPromptColumn, std::string(kPrompt.size(), ' '), colour);
}

// Puts `text` on the bottom line from the current column.
void put_on_entry_line(std::string_view text) {
  HaltWindowState& halt = state();
  halt.lines.back().replace(static_cast<std::size_t>(halt.column - kFirstColumn), text.size(),
                            text);
  screen::write_text(kEntryRow, halt.column, text, screen::system_window_attribute());
}

// A line end: the collected text written (and emptied), the pause every 8 lines, the area
// scrolled up.
void end_line(std::string& collected) {
  HaltWindowState& halt = state();
  put_on_entry_line(collected);
  collected.clear();
  if (++halt.lines_since_pause == kLines) {
    show_prompt_and_wait(settings().halt_pause);
    halt.lines_since_pause = 0;
  }
  std::rotate(halt.lines.begin(), halt.lines.begin() + 1, halt.lines.end());
  halt.lines.back().assign(kLineWidth, ' ');
  halt.column = kFirstColumn;
  draw_message_area();
}

}  // namespace

void write_to_halt_window(std::string_view text) {
  HaltWindowState& halt = state();
  const screen::SystemWindow window(kTop, kLeft, kRows, kColumns);
  draw_title_and_messages();
  std::string collected;
  for (const char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      end_line(collected);
      continue;
    }
    if (halt.column + static_cast<int>(collected.size()) > kLastColumn) end_line(collected);
    collected.push_back(c);
  }
  put_on_entry_line(collected);
  halt.column += static_cast<int>(collected.size());
  halt.pending = true;
}

void show_pending_halt_messages() {
  HaltWindowState& halt = state();
  if (!halt.pending || halt.showing) return;
  halt.showing = true;
  const screen::SystemWindow window(kTop, kLeft, kRows, kColumns);
  draw_title_and_messages();
  show_prompt_and_wait(true);
  halt.pending = false;
  halt.showing = false;
}

bool halt_messages_pending() {
  return state().pending;
}

void reset_halt_window() {
  state() = HaltWindowState{};
}

}  // namespace runtime
