#pragma once
// STOP and Ctrl-Break: the stop window lets the user quit the program (Esc, Ctrl-Esc,
// Ctrl-Q: exit code 0 through the exit sequence) or go on (Enter, Ctrl-Enter). With start-up
// parameter C set, nothing is shown and the program goes on.
//
//   if (runtime::error_code() != 0) runtime::stop(runtime::error_text());

#include <string>
#include <string_view>

namespace runtime {

// STOP without a reason: the window shows "NO REASON GIVEN".
void stop();
// STOP with a reason: shown in single quotes (when shorter than 252 characters), cut to 46
// characters, zero bytes as blanks, leading blanks and trailing white space removed.
void stop(std::string_view reason);
// STOP with a number as its reason: the number as text.
void stop(double reason);

// The reason as the window shows it (the rules above).
std::string stop_reason_text(std::string_view reason);

// The Ctrl-Break check of every keyboard wait: when a Ctrl-Break is pending, clear it,
// switch the display back on and show the stop window with the reason "Ctrl-Break".
// Installed into the key reader at start-up.
void check_break();
// The same check without the display step, for the file engine's waits on a locked file or
// a held record.
void check_break_while_waiting();

}  // namespace runtime
