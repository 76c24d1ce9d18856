#pragma once
// What the terminal we run in offers, decided once at start from the environment: how many
// colours it shows and whether it is the Linux console (which gets none of the extra modes).
// No query is ever sent to the terminal.
//
//   const TerminalProfile profile = detect_terminal_profile();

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

// From the values of TERM, COLORTERM and NO_COLOR (empty when unset).
TerminalProfile detect_terminal_profile(std::string_view term, std::string_view colorterm,
                                        std::string_view no_color);
// From this process's environment.
TerminalProfile detect_terminal_profile();

}  // namespace platform
