#include "platform/terminal_colours.h"

#include <string_view>

namespace platform {
namespace {

struct Rgb {
  int red, green, blue;
};

// The VGA text palette, PC colours 0..15.
// clang-format off
constexpr Rgb kVgaPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},  // black blue green cyan
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},  // red magenta brown grey
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},  // their bright forms
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
};
// clang-format on

// The ANSI colour number of each of the PC's eight base colours: the PC counts blue, green,
// red as bits 0, 1, 2, ANSI as red, green, blue; brown is ANSI's dark yellow.
constexpr int kAnsiColour[8] = {0 /*black*/, 4 /*blue*/,    2 /*green*/,  6 /*cyan*/,
                                1 /*red*/,   5 /*magenta*/, 3 /*yellow*/, 7 /*grey*/};

std::string rgb(std::string_view prefix, const Rgb& c) {
  return std::string(prefix) + ";2;" + std::to_string(c.red) + ';' + std::to_string(c.green) + ';' +
         std::to_string(c.blue);
}

}  // namespace

TerminalColours::TerminalColours(ColourMode mode) : mode_(mode) {
  const bool monochrome = mode == ColourMode::kMonochrome;
  reset_ = monochrome ? Look{"22", "24", "27", "25"} : Look{"", "", "25", ""};
  for (int a = 0; a < 256; ++a) {
    const int foreground = a & 0x0F, background = (a >> 4) & 0x07;
    const bool blink = (a & 0x80) != 0;
    Look& look = looks_[a];
    if (monochrome) {
      look = {(a & 0x08) ? "1" : "22", (a & 0x77) == 0x01 ? "4" : "24",
              background != 0 ? "7" : "27", blink ? "5" : "25"};
    } else if (mode == ColourMode::kTrueColour) {
      look = {rgb("38", kVgaPalette[foreground]), rgb("48", kVgaPalette[background]),
              blink ? "5" : "25", ""};
    } else {
      const int bright_base = (foreground & 0x08) ? 90 : 30;
      look = {std::to_string(bright_base + kAnsiColour[foreground & 0x07]),
              std::to_string(40 + kAnsiColour[background]), blink ? "5" : "25", ""};
    }
  }
}

void TerminalColours::append_change(std::string& out, std::optional<std::uint8_t> from,
                                    std::uint8_t to) const {
  std::string parameters = from ? "" : "0";
  for (std::size_t part = 0; part < kParts; ++part) {
    const std::string& wanted = looks_[to][part];
    const std::string& shown = from ? looks_[*from][part] : reset_[part];
    if (wanted == shown) continue;
    if (!parameters.empty()) parameters += ';';
    parameters += wanted;
  }
  if (parameters.empty()) return;
  out += "\x1b[";
  out += parameters;
  out += 'm';
}

}  // namespace platform
