/*
 * Places a help page and works out how its cells look on the screen. place_page settles columns
 * and rows independently, so a page may stand to the right of the area and yet above it.
 * compose_cell and link_attribute keep no state: the caller passes in what they need to know about
 * the display.
 */
#include "help/page_placement.h"

#include "screen/attributes.h"

namespace help {

WindowPosition place_page(const Page& page, Area area) {
  if (page.fixed_position) return {page.top_row, page.left_column};
  const int height = page.height;
  const int width = page.width;
  WindowPosition position;
  // The page's last column must be at most 80: beside an area at column 31, 20 wide, a page 30
  // wide ends at 51 + 29 = 80.
  if (area.column + area.width + width - 1 < platform::kColumns + 1) {
    position.column = area.column + area.width;
  } else if (area.column - width < 1) {
    position.column = 41 - width / 2;
  } else {
    position.column = area.column - width;
  }
  // The page would start one row below the area, so its last row is area.row + height.
  if (area.row + height < platform::kRows + 1) {
    position.row = area.row + 1;
  } else if (area.row - height < 1) {
    position.row = 13 - height / 2;
  } else {
    position.row = area.row - height;
  }
  return position;
}

platform::Cell compose_cell(const PageCell& cell, const platform::Cell& below, bool monochrome) {
  platform::Cell shown{cell.character, cell.attribute};
  if ((cell.flags & cell_flag::kShowThrough) != 0) {
    if (cell.character == ' ') shown.character = below.character;
    if ((cell.flags & cell_flag::kOwnAttribute) == 0) {
      shown.attribute = below.attribute;
      if ((cell.flags & cell_flag::kBright) != 0) shown.attribute |= 0x08;
      if ((cell.flags & cell_flag::kBlink) != 0) shown.attribute |= 0x80;
      if ((cell.flags & cell_flag::kReverse) != 0)
        shown.attribute = screen::reverse(shown.attribute);
    }
  }
  if (monochrome) {
    // reverse() goes around the mapping so that monochrome() sees the colours exchanged and its
    // result is exchanged back: 0x1E gives 0x78 here, 0x0F without the flag.
    shown.attribute = (cell.flags & cell_flag::kReverse) != 0
                          ? screen::reverse(screen::monochrome(screen::reverse(shown.attribute)))
                          : screen::monochrome(shown.attribute);
  }
  return shown;
}

std::uint8_t link_attribute(std::uint8_t attribute, bool monochrome) {
  return monochrome ? screen::monochrome(attribute) : attribute;
}

}  // namespace help
