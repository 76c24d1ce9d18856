#pragma once
// How a PC attribute byte looks on the terminal, as SGR parameters. Colour terminals get the
// VGA text palette (exact in 24-bit colour, else the 16 ANSI colours in the PC's order),
// bright foregrounds through the bright colours and the blink bit as SGR blink. Monochrome
// terminals show normal, bold (bright), reverse (0x70), underline (0x01) and blink.
//
//   TerminalColours colours{ColourMode::kAnsi16};
//   colours.append_change(out, 0x07, 0x1E);  // "\x1b[93;44m": yellow on blue

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/terminal_profile.h"

namespace platform {

class TerminalColours {
 public:
  explicit TerminalColours(ColourMode mode);

  // Appends the SGR sequence that takes the terminal from showing `from` to showing `to`;
  // nothing when they look the same. from = nullopt: the terminal's pen is not known.
  void append_change(std::string& out, std::optional<std::uint8_t> from, std::uint8_t to) const;

  // True when cells of this attribute show no character (a monochrome display shows nothing
  // where foreground and background are the same).
  bool hides_text(std::uint8_t attribute) const {
    return mode_ == ColourMode::kMonochrome && (attribute & 0x07) == ((attribute >> 4) & 0x07);
  }

 private:
  // An attribute's look as independent SGR parts (foreground, background, blink; or
  // intensity, underline, reverse, blink); a part equal to its reset value needs no
  // parameter after SGR 0.
  static constexpr std::size_t kParts = 4;
  using Look = std::array<std::string, kParts>;

  ColourMode mode_;
  std::array<Look, 256> looks_;
  Look reset_;
};

}  // namespace platform
