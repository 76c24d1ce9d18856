#pragma once
// The signals of a terminal program, caught for the terminal machine. The handlers only note
// what arrived and wake the machine's poll through a self-pipe; the machine reacts when it
// next waits. A crash (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or another signal that ends
// the process (SIGQUIT, SIGUSR1, SIGALRM, ...) first gives the terminal back, writing the
// prepared reset text and the saved settings (both async-signal-safe), then raises the signal
// again for its previous handler.

#include <termios.h>

#include <string_view>

namespace platform::terminal_signals {

struct Arrived {
  bool interrupt = false;       // SIGINT: Ctrl-Break
  int termination = 0;          // SIGTERM or SIGHUP, 0 for none
  bool window_changed = false;  // SIGWINCH
  bool stop = false;            // SIGTSTP
  bool resumed = false;         // SIGCONT
};

// Pre: nothing is installed. `reset_text` (at most 255 bytes) is written to `terminal_fd`
// and `saved` set on it when a fatal signal ends the program.
void install(int terminal_fd, const termios& saved, std::string_view reset_text);
void uninstall();
bool installed();

// Readable while signals are waiting to be taken.
int wake_fd();
// What arrived since the last call.
Arrived take();

// Stops the process as SIGTSTP's default would (unless SIGTSTP was ignored when the program
// started) and returns once it is continued. The SIGCONT that continued it is not reported
// by take(): the caller resumes on its own.
void stop_until_continued();

}  // namespace platform::terminal_signals
