#pragma once
// How the program ends from anywhere: the function that decides to end (the fatal error
// report, the stop window, a second Ctrl-Break, Abort at the critical-error prompt) throws
// ProgramEnd; the start-up catches it at the top and runs the exit sequence. No procedure of
// the application resumes. platform::InputEnded (no more keys will come) is caught the same way.

namespace runtime {

// The program's exit code after a fatal error, or when start-up refuses to run.
inline constexpr int kFailureExitCode = 255;

struct ProgramEnd {
  int exit_code;  // 0 or kFailureExitCode
};

}  // namespace runtime
