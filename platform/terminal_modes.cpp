#include "platform/terminal_modes.h"

#include <iterator>

namespace platform {
namespace {

constexpr TerminalMode kAlternateScreen = {"alternate screen", "\x1b[?1049h", "\x1b[?1049l"};
// What the program's drawing leaves behind: a frame cut off half way (synchronized update),
// colours, the cursor shape (DECSCUSR 0 is the one the user configured) and a hidden cursor.
constexpr TerminalMode kDisplayState = {"display state", "",
                                        "\x1b[?2026l\x1b[0m\x1b[0 q\x1b[?25h"};
constexpr TerminalMode kConsoleDisplayState = {"display state", "", "\x1b[0m\x1b[?25h"};

constexpr TerminalMode kKeyboardModes[] = {
    {"Alt sends Esc first", "\x1b[?1036h", "\x1b[?1036l"},
    {"modifyOtherKeys level 2", "\x1b[>4;2m", "\x1b[>4m"},
    {"kitty keyboard: disambiguate", "\x1b[>1u", "\x1b[<u"},
    {"bracketed paste", "\x1b[?2004h", "\x1b[?2004l"},
    {"normal cursor keys", "\x1b[?1l", ""},
    {"numeric keypad", "\x1b>", ""},
};

}  // namespace

std::vector<TerminalMode> terminal_modes(const TerminalProfile& profile) {
  if (profile.linux_console) return {kAlternateScreen, kConsoleDisplayState};
  std::vector<TerminalMode> modes = {kAlternateScreen, kDisplayState};
  modes.insert(modes.end(), std::begin(kKeyboardModes), std::end(kKeyboardModes));
  return modes;
}

std::string terminal_modes_on(const TerminalProfile& profile) {
  std::string text;
  for (const TerminalMode& mode : terminal_modes(profile)) text += mode.request;
  return text;
}

std::string terminal_modes_off(const TerminalProfile& profile) {
  const std::vector<TerminalMode> modes = terminal_modes(profile);
  std::string text;
  for (auto mode = modes.rbegin(); mode != modes.rend(); ++mode) text += mode->undo;
  return text;
}

}  // namespace platform
