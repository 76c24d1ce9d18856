#pragma once
// Where a help page goes on the screen and how its cells are laid over what is there.

#include "help/help.h"
#include "help/help_file.h"
#include "platform/display_memory.h"

namespace help {

struct WindowPosition {
  int row = 1, column = 1;
  friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

// A fixed page opens at its row and column. Any other page goes to the right of the current
// area if it fits, else to its left, else centred across; below the area if it fits, else
// above it, else centred down.
WindowPosition place_page(const Page& page, Area current_area);

// The screen cell a page cell shows over `below`: a show-through cell keeps the character
// below when its own is blank, and the attribute below (made bright, blinking or reversed by
// its flags) unless it keeps its own. On a monochrome display the attribute is mapped, as a
// reversed one when the reverse flag is set.
platform::Cell compose_cell(const PageCell& cell, const platform::Cell& below, bool monochrome);

// A link's attribute as the display shows it.
std::uint8_t link_attribute(std::uint8_t attribute, bool monochrome);

}  // namespace help
