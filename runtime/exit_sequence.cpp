#include "runtime/exit_sequence.h"

#include "files/file.h"
#include "platform/critical_error.h"
#include "platform/machine.h"
#include "runtime/fatal_report.h"
#include "runtime/halt_window.h"
#include "runtime/program_end.h"
#include "runtime/report.h"
#include "screen/key_reader.h"

namespace runtime {
namespace {

// Runs one step to its end whatever ends it early: a fatal error inside it (the halt
// window has its text; the exit code becomes 255), Abort at a critical-error prompt, or
// keys that can no longer come.
template <typename Step>
void run_step(Step step, int& exit_code) {
  try {
    step();
  } catch (const ProgramEnd& end) {
    if (end.exit_code == kFailureExitCode) exit_code = kFailureExitCode;
  } catch (const platform::InputEnded&) {
  }
}

}  // namespace

int run_exit_sequence(int exit_code, std::uint16_t startup_cursor_shape) {
  run_step(close_all_reports, exit_code);
  run_step(files::close_all, exit_code);
  run_step(show_pending_halt_messages, exit_code);
  platform::DisplayMemory& display = platform::machine().display();
  display.cursor_row = platform::kRows;
  display.cursor_column = 1;
  display.cursor_shape = startup_cursor_shape;
  screen::set_break_check(nullptr);
  files::set_open_wait_break_check(nullptr);
  screen::set_help_key_handler(nullptr);
  platform::set_critical_error_handler(nullptr);
  set_fatal_report_sink(nullptr);
  return exit_code;
}

}  // namespace runtime
