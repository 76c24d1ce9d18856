// A small program that shows the terminal machine at work for the real-terminal tests: it
// paints the probe screen, then reads keys and appends each code (or "break") to the log file
// named by its argument, and echoes the last codes on the screen. SIGTERM or SIGHUP ends it.

#include <fstream>
#include <string>

#include "platform/terminal_machine.h"
#include "tests/terminal/probe_screen.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ofstream log{argv[1], std::ios::app};
  platform::TerminalMachine terminal;
  platform::install_machine(&terminal);
  terminal_probe::paint(terminal.display());
  std::string echoed;
  try {
    for (;;) {
      const platform::KeyCode key = terminal.wait_key(std::chrono::seconds{1});
      if (terminal.take_break()) {
        log << "break" << std::endl;
        echoed += "break ";
      } else if (key != 0) {
        log << key << std::endl;
        echoed += std::to_string(key) + ' ';
      }
      if (echoed.size() > 80) echoed.erase(0, echoed.size() - 80);
      for (int c = 1; c <= platform::kColumns; ++c) {
        const std::size_t i = static_cast<std::size_t>(c - 1);
        terminal.display().at(terminal_probe::kKeyRow, c).character =
            i < echoed.size() ? static_cast<std::uint8_t>(echoed[i]) : ' ';
      }
    }
  } catch (const platform::Terminated&) {
  }
  terminal.restore();
  return 0;
}
