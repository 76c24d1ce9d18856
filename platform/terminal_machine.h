#pragma once
// The machine of a real run: display memory shown on the Linux terminal the program runs in,
// the keyboard read from it, the clock from the system, the bell for the speaker and the
// printer device of NEBPRN.
//
// Taking over the terminal: raw mode, the alternate screen and the keyboard modes of
// terminal_modes.h; every one of them is given back, in reverse order, by restore() (the exit
// sequence calls it; the destructor does too), on Ctrl-Z or SIGTSTP before the program stops
// (and taken again on resume, with the screen repainted), and on a crash or another fatal signal
// before it is raised again. SIGTERM and SIGHUP make the next wait_key throw Terminated, so the top
// of the program runs its exit sequence. Only one TerminalMachine exists at a time.
//
//   platform::TerminalMachine terminal;          // throws std::system_error off a terminal
//   platform::install_machine(&terminal);
//   ... run the program; catch platform::InputEnded like runtime::ProgramEnd{0} ...
//   terminal.restore();

#include <chrono>
#include <memory>
#include <stdexcept>

#include "platform/machine.h"
#include "platform/terminal_profile.h"

namespace platform {

// SIGTERM or SIGHUP (or the terminal going away) asked the program to end. Thrown once, out
// of the wait_key after it; every later wait_key returns Esc at once so that the exit
// sequence's own waits finish without a terminal.
struct Terminated : InputEnded {
  explicit Terminated(int signal_number)
      : InputEnded("terminated by a signal"), signal(signal_number) {}
  int signal;  // SIGTERM, SIGHUP (also for a terminal that hung up)
};

struct TerminalOptions {
  int input_fd = 0;   // the terminal's keyboard side
  int output_fd = 1;  // and its screen side (usually the same terminal)
  // How long input may pause inside an escape sequence before a lone Esc is taken as Esc.
  std::chrono::milliseconds escape_timeout{50};
};

class TerminalMachine final : public Machine {
 public:
  // Takes over the terminal with the profile the environment announces. Throws
  // std::system_error when input_fd is not a terminal.
  explicit TerminalMachine(TerminalOptions options = {});
  TerminalMachine(TerminalOptions options, TerminalProfile profile);
  ~TerminalMachine() override;
  TerminalMachine(const TerminalMachine&) = delete;
  TerminalMachine& operator=(const TerminalMachine&) = delete;

  // Gives the terminal back as it was found (modes undone, cursor shape reset, main screen,
  // the saved terminal settings). Calling it again does nothing.
  void restore();

  void set_escape_timeout(std::chrono::milliseconds timeout);
  const TerminalProfile& profile() const;

  KeyCode wait_key(std::chrono::milliseconds timeout) override;
  KeyCode peek_key() override;
  bool take_break() override;
  bool break_pending() const override;
  std::uint32_t ticks() override;
  LocalTime now() override;
  // The terminal bell, at most once per call; the duration is kept only as a short pause.
  void beep(int hertz, int hundredths) override;
  PrinterStatus print(std::span<const std::uint8_t> job, std::size_t& delivered) override;
  void present() override;

 private:
  void take_over();  // raw mode and the modes on, size read, a full repaint due
  void give_back();  // the modes undone and the saved settings back
  void suspend();
  void read_size();
  void take_signals();
  void read_input();       // decodes all input there is into the waiting keys
  bool keys_held() const;  // the terminal is too small to show the screen

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
