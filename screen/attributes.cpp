/*
 * Computes the attribute bytes that end up in display memory and holds the program-wide colour
 * state in one static object. A field's result from resolve() is the first input of
 * resolve_selected(), so the field colour has to be worked out first. The forced colour is read at
 * each call, so a change affects later results and leaves cells already drawn as they are.
 */
#include "screen/attributes.h"

#include "platform/machine.h"
#include "runtime/settings.h"
#include "screen/layout.h"

namespace screen {
namespace {

struct ColourState {
  std::uint8_t current = 0x07;
  std::optional<std::uint8_t> forced;
  bool forced_border = false;
};

ColourState& state() {
  static ColourState colours;
  return colours;
}

// Blink, bright and reverse flags (the same bits in header and item flags) applied in order.
std::uint8_t apply_modifiers(std::uint8_t a, std::uint16_t flags) {
  if ((flags & item_flag::kBlink) != 0) a |= 0x80;
  if ((flags & item_flag::kBright) != 0) a |= 0x08;
  if ((flags & item_flag::kReverse) != 0) a = reverse(a);
  return a;
}

}  // namespace

std::uint8_t for_display(std::uint8_t a) {
  return platform::machine().monochrome() ? monochrome(a) : a;
}

std::uint8_t resolve(std::uint8_t designed, std::uint16_t flags) {
  const std::uint8_t modified = apply_modifiers(designed, flags);
  // A forced colour replaces the modified one, flags included: with 0x1E forced, 0x70 with the
  // bright flag still gives 0x1E.
  return for_display(state().forced.value_or(modified));
}

std::uint8_t resolve_selected(std::uint8_t field_attribute, std::uint16_t flags,
                              std::uint8_t designed_selected) {
  const bool reversed = (flags & item_flag::kSelectedReverse) != 0;
  // Bit 3 is cleared after the swap: 0x1E reverses to 0x69 and ends as 0x61.
  const auto reversed_dim = [](std::uint8_t a) {
    return static_cast<std::uint8_t>(reverse(a) & ~0x08);
  };
  std::uint8_t selected = reversed ? reversed_dim(field_attribute) : designed_selected;
  if (state().forced) selected = reverse(*state().forced);
  selected = for_display(selected);
  // Compared after the mapping, because the field attribute is already in display form. Forced
  // 0x07 reverses to 0x70; on a 0x70 field that would not stand out, so the field's own reverse,
  // 0x07, is used.
  if (reversed && selected == field_attribute) selected = reversed_dim(field_attribute);
  return selected;
}

std::optional<std::uint8_t> forced_colour() {
  return state().forced;
}
bool forced_border() {
  return state().forced_border;
}

void set_forced_colour(std::optional<std::uint8_t> colour) {
  state().forced = colour;
}
void set_forced_border(bool forced) {
  state().forced_border = forced;
}

std::uint8_t current_attribute() {
  return state().current;
}
void set_current_attribute(std::uint8_t a) {
  state().current = a;
}

void reset_colour_state() {
  std::uint8_t start = runtime::settings().startup_attribute;
  // Bit 7 is blink, so only three background bits are compared, against all four foreground bits:
  // 0x11 becomes 0x16, while 0x19 stays.
  if ((start & 0x0F) == ((start >> 4) & 0x07)) start ^= 0x07;
  state() = ColourState{.current = start, .forced = std::nullopt, .forced_border = false};
}

}  // namespace screen
