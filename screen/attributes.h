#pragma once
// The colour pipeline: an attribute byte (bits 0-2 foreground, 3 bright, 4-6 background,
// 7 blink) goes from the designed colour through the item's modifiers, the forced colour of
// SETCOLOR and, on a monochrome display, the monochrome mapping. Also the program-wide colour
// state: the current attribute, the forced colour and the forced-border flag.
//
//   std::uint8_t bar = screen::resolve_selected(0x1E, item_flag::kSelectedReverse, 0x1E);  // 0x61

#include <cstdint>
#include <optional>

namespace screen {

// Background and foreground swapped, bright and blink kept.
constexpr std::uint8_t reverse(std::uint8_t a) {
  return static_cast<std::uint8_t>(((a & 0x70) >> 4) | (a & 0x88) | ((a & 0x07) << 4));
}

// The monochrome mapping: every attribute ends as black, underline, normal or reverse, with
// its bright and blink bits kept.
constexpr std::uint8_t monochrome(std::uint8_t a) {
  const int m = a & 0x77;
  const int foreground = m & 0x07;
  const int background = m >> 4;
  int result;
  if (m == 0x01) {
    result = 0x01;
  } else if ((a & 0x08) != 0) {
    result = background == 7 ? 0x70 : 0x07;
  } else if (foreground == background) {
    result = 0x00;
  } else if (background == 7) {
    result = 0x70;
  } else {
    result = foreground != 0 ? 0x07 : 0x70;
  }
  return static_cast<std::uint8_t>(result | (a & 0x88));
}

// The attribute as it is written to the display: mapped when the display is monochrome.
std::uint8_t for_display(std::uint8_t a);

// The pipeline above: modifiers, forced colour, monochrome mapping. `designed` is the
// designed attribute, or the one under the item for items without colour of their own.
std::uint8_t resolve(std::uint8_t designed, std::uint16_t flags);
// A field's selected attribute from its resolved attribute, its flags and its designed
// selected attribute (the 0x0040 rule included).
std::uint8_t resolve_selected(std::uint8_t field_attribute, std::uint16_t flags,
                              std::uint8_t designed_selected);

// Forced colour of SETCOLOR, or none.
std::optional<std::uint8_t> forced_colour();
bool forced_border();
// SETCOLOR's state (see set_color in draw.h, which also sets the border).
void set_forced_colour(std::optional<std::uint8_t> colour);
void set_forced_border(bool forced);

// The current attribute: that of the top open screen, before any the start-up attribute.
std::uint8_t current_attribute();
void set_current_attribute(std::uint8_t a);

// Start state: current attribute from the start-up attribute (foreground XOR 7 when it equals
// the background), no forced colour, no forced border. Start-up and tests call it.
void reset_colour_state();

}  // namespace screen
