/*
 * Takes a run from the command line to its exit code. Start-up is configured first, and unless it
 * says to run, its output and exit code are the whole result. Otherwise a machine is installed,
 * the shared run-time state is reset, and the main procedure runs until it returns or throws one
 * of the two ending exceptions; the exit sequence follows. Terminal and headless runs share that
 * middle part and differ in who owns the machine.
 */
#include "runtime/program.h"

#include <cstdio>
#include <exception>

#include "files/file.h"
#include "help/help.h"
#include "platform/critical_error.h"
#include "platform/dos_file.h"
#include "platform/machine.h"
#include "platform/terminal_machine.h"
#include "runtime/critical_prompt.h"
#include "runtime/dump_file.h"
#include "runtime/exit_sequence.h"
#include "runtime/fatal_report.h"
#include "runtime/halt_window.h"
#include "runtime/printer_output.h"
#include "runtime/program_end.h"
#include "runtime/startup.h"
#include "runtime/stop.h"
#include "runtime/version.h"
#include "screen/key_reader.h"
#include "screen/screen_stack.h"

namespace runtime {
namespace {

// The run-time state a run starts from, and the hooks of the run time's own pieces.
void start_run_time() {
  // This state outlives a run, so without the resets a second run in the same process would start
  // with the last one's error code and unprinted bytes.
  clear_error();
  platform::set_last_dos_error(platform::dos_error::kNone);
  clear_halting();
  reset_halt_window();
  discard_printer_job();
  screen::reset_screens();
  screen::reset_keyboard();
  screen::set_break_check(check_break);
  files::set_open_wait_break_check(check_break_while_waiting);
  platform::set_critical_error_handler(critical_error_prompt);
  set_fatal_report_sink(show_and_dump_fatal_report);
  help::install();
}

// The main procedure, then the exit sequence, on the installed machine.
int run_main_procedure(MainProcedure main_procedure) {
  platform::DisplayMemory& display = platform::machine().display();
  // Saved before the cursor is hidden, since the exit sequence needs the original shape. The
  // machine must already be installed here.
  const std::uint16_t startup_cursor_shape = display.cursor_shape;
  display.cursor_shape = platform::cursor_shape::kHidden;
  start_run_time();
  int exit_code = 0;
  try {
    main_procedure();
    set_error_code(error::kNormalEndOfProgram);
  } catch (const ProgramEnd& end) {
    // The error code is left as the thrower set it: a fatal error ends with exit code 255 and
    // error code 72.
    exit_code = end.exit_code;
  } catch (const platform::InputEnded&) {
    set_error_code(error::kNormalEndOfProgram);
  }
  return run_exit_sequence(exit_code, startup_cursor_shape);
}

// What start-up has for standard output: its failure message, the usage or the version.
std::string startup_output(const StartupResult& startup) {
  if (startup.outcome == StartupOutcome::kVersion) return std::string(kVersionText) + "\n";
  return startup.output;
}

std::vector<std::string> arguments_of(int argc, char** argv) {
  std::vector<std::string> arguments;
  for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

}  // namespace

int run_program(int argc, char** argv, MainProcedure main_procedure) {
  // The terminal is examined before start-up because the configuration depends on whether it is
  // monochrome.
  const platform::TerminalProfile profile = platform::detect_terminal_profile();
  const StartupResult startup =
      configure(arguments_of(argc, argv), profile.colours == platform::ColourMode::kMonochrome);
  if (startup.outcome != StartupOutcome::kRun) {
    const std::string output = startup_output(startup);
    std::fwrite(output.data(), 1, output.size(), stdout);
    return startup.exit_code;
  }
  // Stays in force if an exception arrives before the run has given its own exit code.
  int exit_code = kFailureExitCode;
  try {
    platform::TerminalMachine terminal({}, profile);
    platform::install_machine(&terminal);
    exit_code = run_main_procedure(main_procedure);
    terminal.restore();
    platform::install_machine(nullptr);
  } catch (const std::exception& failure) {
    // Unwinding has already destroyed `terminal`, so the installed pointer must be cleared before
    // anything uses it.
    platform::install_machine(nullptr);
    std::fprintf(stderr, "freqlist: %s\n", failure.what());
  }
  return exit_code;
}

RunResult run_headless(platform::Machine& machine, std::vector<std::string> args,
                       MainProcedure main_procedure) {
  RunResult result;
  const StartupResult startup = configure(args, machine.monochrome());
  result.output = startup_output(startup);
  if (startup.outcome != StartupOutcome::kRun) {
    result.exit_code = startup.exit_code;
    return result;
  }
  // The pointer stays installed after the return, so the caller's machine must outlive any later
  // use of it.
  platform::install_machine(&machine);
  result.exit_code = run_main_procedure(main_procedure);
  // Read after the exit sequence, so a code set there would show as well.
  result.error_code = error_code();
  return result;
}

}  // namespace runtime
