#pragma once
// What the terminal we run in offers, decided once at start from the environment: how many
// colours it shows and whether it is the Linux console (which gets none of the extra modes).
// No query is ever sent to the terminal.
//
//   const TerminalProfile profile = detect_terminal_profile(std::getenv);

#include <string_view>

namespace platform {

enum class ColourMode {
  kTrueColour,  // COLORTERM=truecolor or 24bit: the VGA palette exactly
  kAnsi16,      // the 16 ANSI colours, bright foregrounds as the bright colours
  kMonochrome,  // NO_COLOR set, or a terminal with fewer than 8 colours
};

struct TerminalProfile {
  ColourMode colours = ColourMode::kAnsi16;
  bool linux_console = false;  // TERM=linux: no keyboard modes, no cursor shapes, no sync
};

// Reads TERM, COLORTERM and NO_COLOR through `getenv` (nullptr for an unset variable).
TerminalProfile detect_terminal_profile(const char* (*getenv)(const char* name));

}  // namespace platform
