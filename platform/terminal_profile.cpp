#include "platform/terminal_profile.h"

#include <cstdlib>

namespace platform {
namespace {

// Terminals known to show fewer than 8 colours: no TERM at all, the dumb terminal, the DEC
// VT family by their plain names, and terminfo's monochrome variants ("xterm-mono").
bool has_fewer_than_8_colours(std::string_view term) {
  constexpr std::string_view kPlainTerminals[] = {"",      "dumb",  "vt52",  "vt100", "vt102",
                                                  "vt220", "vt320", "vt420", "vt520"};
  for (std::string_view plain : kPlainTerminals) {
    if (term == plain) return true;
  }
  return term.ends_with("-m") || term.ends_with("-mono") || term.ends_with("-monochrome");
}

std::string_view variable(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string_view{} : std::string_view{value};
}

}  // namespace

TerminalProfile detect_terminal_profile(std::string_view term, std::string_view colorterm,
                                        std::string_view no_color) {
  TerminalProfile profile;
  profile.linux_console = term == "linux";
  if (!no_color.empty() || has_fewer_than_8_colours(term)) {
    profile.colours = ColourMode::kMonochrome;
  } else if (colorterm == "truecolor" || colorterm == "24bit") {
    profile.colours = ColourMode::kTrueColour;
  }
  return profile;
}

TerminalProfile detect_terminal_profile() {
  return detect_terminal_profile(variable("TERM"), variable("COLORTERM"), variable("NO_COLOR"));
}

}  // namespace platform
