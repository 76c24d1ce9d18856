/*
 * Holds the program in a modal window until the user quits or goes on. The stop() overloads and
 * both break checks end in show_stop_window(), which saves screen and keyboard state, waits for a
 * deciding key and puts the state back. Quitting is a ProgramEnd exception, so a caller regains
 * control only when the program continues.
 */
#include "runtime/stop.h"

#include <algorithm>
#include <string>

#include "platform/machine.h"
#include "runtime/error_state.h"
#include "runtime/fatal_report.h"
#include "runtime/program_end.h"
#include "runtime/settings.h"
#include "runtime/version.h"
#include "screen/draw.h"
#include "screen/key_reader.h"
#include "screen/picture.h"
#include "screen/system_window.h"

namespace runtime {
namespace {

constexpr int kTop = 10;
constexpr int kLeft = 16;
constexpr int kRows = 7;
constexpr int kColumns = 50;
constexpr int kTitleRow = 11;
constexpr int kReasonRow = 13;
constexpr int kPromptRow = 15;
constexpr int kPromptColumn = 19;
constexpr std::string_view kPrompt = "Press Esc to quit program, Enter to continue";
constexpr std::string_view kNoReason = "NO REASON GIVEN";
constexpr std::string_view kBreakReason = "Ctrl-Break";
// The first limit applies to the raw reason, the second to the text after quoting; 46 characters
// fit the 47-column span of the reason row.
constexpr std::size_t kQuotedBelow = 252;
constexpr std::size_t kReasonLimit = 46;

constexpr screen::KeyCode kCtrlQ = screen::ctrl('Q');

// While the stop window waits, a further Ctrl-Break ends the program at once, the window
// still up.
void second_break_check() {
  if (!screen::take_break()) return;
  platform::machine().display().display_on = true;
  // Both are recorded before the throw, as nothing after it runs here.
  set_halting();
  set_error_code(error::kUserAbortedByControlBreak);
  throw ProgramEnd{0};
}

// The keyboard as the stop window leaves it: its break check, hot keys and last key.
class KeyboardStateSaved {
 public:
  // set_break_check() installs the new check and returns the old one. The hot keys are copied
  // before the body empties the table.
  KeyboardStateSaved()
      : break_check_(screen::set_break_check(second_break_check)),
        hot_keys_(screen::hot_keys()),
        last_key_(screen::last_key()) {
    screen::set_hot_keys({});
  }
  // Also runs when ProgramEnd passes through. Without it, the key that answered the window would
  // remain as the program's last key.
  ~KeyboardStateSaved() {
    screen::set_break_check(break_check_);
    screen::set_hot_keys(hot_keys_);
    screen::set_last_key(last_key_);
  }
  KeyboardStateSaved(const KeyboardStateSaved&) = delete;
  KeyboardStateSaved& operator=(const KeyboardStateSaved&) = delete;

 private:
  screen::BreakCheck break_check_;
  screen::HotKeyTable hot_keys_;
  screen::KeyCode last_key_;
};

// The division rounds down, towards the left: 'ABC' with its quotes in span 47 from column 18
// starts at 18 + 42 / 2 = 39.
void centre(int row, int left, int span, std::string_view text) {
  screen::write_text(row, left + (span - static_cast<int>(text.size())) / 2, text,
                     screen::system_window_attribute());
}

// True for Esc, Ctrl-Esc or Ctrl-Q (quit), false for Enter or Ctrl-Enter (continue); any
// other key beeps.
bool read_quit_or_continue() {
  for (;;) {
    const screen::KeyCode key = screen::read_key();
    if (key == screen::kEsc || key == screen::kCtrlEsc || key == kCtrlQ) return true;
    if (key == screen::kEnter || key == screen::kCtrlEnter) return false;
    screen::beep();
  }
}

void show_stop_window(std::string_view reason) {
  if (settings().stop_suppressed) return;
  // Drops a break that is already pending; otherwise second_break_check() would take it for the
  // second one and end the program at once.
  screen::take_break();
  const KeyboardStateSaved keyboard;
  // Saved and restored by hand, not by a SystemWindow: a second Ctrl-Break ends the program
  // with the window still up.
  const screen::SavedRectangle under = screen::save_system_window(kTop, kLeft, kRows, kColumns);
  screen::draw_system_window(kTop, kLeft, kRows, kColumns);
  centre(kTitleRow, kLeft, kColumns + 1, "Program Stop  " + std::string(kVersionText));
  centre(kReasonRow, kLeft + 2, 47, reason);
  screen::write_text(kPromptRow, kPromptColumn, kPrompt, screen::system_window_attribute());
  screen::set_cursor_shape(screen::CursorShape::kHidden);
  const bool quit = read_quit_or_continue();
  // Comes before the throw, so quitting by key removes the window.
  screen::restore_rectangle(under);
  if (quit) throw ProgramEnd{0};
}

}  // namespace

std::string stop_reason_text(std::string_view reason) {
  std::string text =
      reason.size() < kQuotedBelow ? "'" + std::string(reason) + "'" : std::string(reason);
  // Cutting precedes trimming: 251 characters become 253 with quotes, then 46, the opening quote
  // and 45 characters.
  text.resize(std::min(text.size(), kReasonLimit));
  std::replace(text.begin(), text.end(), '\0', ' ');
  // The min turns "nothing but blanks" (npos) into erasing the whole text.
  text.erase(0, std::min(text.find_first_not_of(' '), text.size()));
  const std::size_t last = text.find_last_not_of(" \t\r\n\b");
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}

void stop() {
  show_stop_window(kNoReason);
}

void stop(std::string_view reason) {
  show_stop_window(stop_reason_text(reason));
}

// Goes through the string overload, so the number is quoted as well.
void stop(double reason) {
  stop(screen::number_text(reason));
}

void check_break_while_waiting() {
  if (screen::take_break()) show_stop_window(kBreakReason);
}

void check_break() {
  if (!screen::take_break()) return;
  platform::machine().display().display_on = true;
  show_stop_window(kBreakReason);
}

}  // namespace runtime
