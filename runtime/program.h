#pragma once
// The top of the program: start-up, the main procedure, and the exit sequence that every end
// runs once. The application's main() is one line:
//
//   int main(int argc, char** argv) { return runtime::run_program(argc, argv, KELVANOR); }
//
// Scenario tests run the same sequence on a headless machine:
//
//   platform::HeadlessMachine machine;
//   machine.key(kF3).key(kEsc);
//   const runtime::RunResult result = runtime::run_headless(machine, {}, KELVANOR);
//   EXPECT_EQ(result.exit_code, 0);

#include <string>
#include <vector>

#include "platform/headless_machine.h"
#include "runtime/error_state.h"

namespace runtime {

using MainProcedure = void (*)();

// A real run on the terminal: configures from the command line (messages to standard
// output and 255 on failure; --help and --version give 0), installs the terminal machine
// and the run time's hooks, calls `main_procedure` and returns the exit code: 0 for a normal
// end (error code 69), Esc at the stop window, a second Ctrl-Break (70), Abort at the
// critical-error prompt (71), SIGTERM or SIGHUP; 255 after a fatal error (72).
int run_program(int argc, char** argv, MainProcedure main_procedure);

struct RunResult {
  int exit_code = 0;
  ErrorCode error_code = 0;  // the current error code when the program ended
  std::string output;        // what start-up wrote to standard output (its failure messages)
};

// The same run on `machine` (a headless machine, or a test's own), with `args` as the command
// line after the program name. The machine stays installed afterwards so that tests can
// inspect its screen and printer; an exhausted key script ends the run normally.
RunResult run_headless(platform::Machine& machine, std::vector<std::string> args,
                       MainProcedure main_procedure);

}  // namespace runtime
