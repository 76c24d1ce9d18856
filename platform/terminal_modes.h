#pragma once
// The terminal modes the program asks for while it runs, in the order they are requested;
// they are undone in the reverse order at exit, on suspend and on a crash, and requested again
// on resume. The Linux console gets only the alternate screen and the display's own reset.

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal_profile.h"

namespace platform {

struct TerminalMode {
  std::string_view name;
  std::string_view request;  // sent at start
  std::string_view undo;     // sent at exit ("" when the mode is the terminal's default)
};

std::vector<TerminalMode> terminal_modes(const TerminalProfile& profile);

// Every request, in order; every undo, in reverse order.
std::string terminal_modes_on(const TerminalProfile& profile);
std::string terminal_modes_off(const TerminalProfile& profile);

}  // namespace platform
