#pragma once
// The exit sequence, run once on every end of the program, in this order: every open report
// output closed without its last footer and every open file closed through the files engine;
// pending halt-window messages shown with a key awaited; the cursor to row 25, column 1; the
// cursor shape of start-up back and the run time's hooks removed. The caller then gives the
// terminal back.
//
//   exit_code = runtime::run_exit_sequence(exit_code, startup_cursor_shape);

#include <cstdint>

namespace runtime {

// Returns the exit code: `exit_code`, or 255 when a fatal error happened on the way.
int run_exit_sequence(int exit_code, std::uint16_t startup_cursor_shape);

}  // namespace runtime
