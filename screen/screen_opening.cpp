/*
 * Draws a layout onto the display and returns the OpenScreen that records its place and its items'
 * attributes; open_screen pushes that value. Colour and position are settled first, then what is
 * about to be covered is copied, and then three passes go over the items: paint areas are drawn,
 * the other items' attributes are resolved, and texts and field areas are written. The order
 * matters because an item may take its colour from the cells beneath it.
 */
#include "screen/screen_opening.h"

#include <algorithm>
#include <optional>

#include "platform/machine.h"
#include "screen/attributes.h"
#include "screen/draw.h"
#include "screen/window_placement.h"

namespace screen {
namespace {

platform::DisplayMemory& display() {
  return platform::machine().display();
}

// The attribute on the screen at a cell (clamped), as items without colour of their own
// pick it up.
std::uint8_t attribute_at(int row, int column) {
  const Area cell = clamp_area({row, column, 1, 1});
  return display().at(cell.row, cell.column).attribute;
}

// The size is settled first because the limits for top and left depend on it: a window 10 rows
// high can start no lower than row 16, one 55 columns wide no further right than column 26. Where
// the header gives no top or left, the reference is the current area as it was before this
// opening.
void place_window(OpenScreen& screen, const Header& header) {
  screen.height = std::clamp(header.height, 1, platform::kRows);
  screen.width = std::clamp(header.width, 1, platform::kColumns);
  const Area area = current_area();
  const std::optional<int> top = header.top.value();
  const std::optional<int> left = header.left.value();
  const int reference_row = top ? *top - 1 : area.row;
  const int reference_column = left ? *left : area.column;
  const int reference_width = left ? 0 : area.columns;
  screen.top = std::clamp(place_window_row(reference_row, screen.height), 1,
                          platform::kRows - screen.height + 1);
  screen.left = std::clamp(place_window_column(reference_column, reference_width, screen.width), 1,
                           platform::kColumns - screen.width + 1);
}

// A paint area in every element of its group: blanks in its colour, or the snapshot's
// characters (and with kUnder its colours too).
void draw_paint_area(const OpenScreen& screen, const Item& item, std::uint8_t attribute,
                     const std::optional<SavedRectangle>& snapshot) {
  // Both must hold: the item asks for the snapshot and one was taken for this screen. Otherwise
  // the area is filled with blanks.
  const bool from_snapshot = snapshot && (item.flags & item_flag::kFromSnapshot) != 0;
  const bool snapshot_colours = from_snapshot && (item.flags & item_flag::kUnder) != 0;
  const std::uint8_t shown = for_display(attribute);
  for (int element = 1; element <= group_elements(screen.group_of(item)); ++element) {
    const Area area = visible_part({screen.screen_row(item, element),
                                    screen.screen_column(item, element), item.height, item.width});
    for (int r = area.row; r < area.row + area.rows; ++r) {
      for (int c = area.column; c < area.column + area.columns; ++c) {
        platform::Cell& cell = display().at(r, c);
        // The snapshot is the whole screen row by row, so the cell at row 2, column 1 has index
        // 80. Without a snapshot this names the cell itself and its value is not used.
        const platform::Cell& below =
            from_snapshot
                ? snapshot->cells[static_cast<std::size_t>((r - 1) * platform::kColumns + (c - 1))]
                : cell;
        cell = {from_snapshot ? below.character : std::uint8_t{' '},
                snapshot_colours ? below.attribute : shown};
      }
    }
  }
}

// A stored text in every element: zero bytes leave the cell below as it is.
void draw_text(const OpenScreen& screen, const Item& item, std::uint8_t attribute) {
  const std::string characters = item_characters(item);
  for (int element = 1; element <= group_elements(screen.group_of(item)); ++element) {
    const int row = screen.screen_row(item, element);
    const int column = screen.screen_column(item, element);
    for (std::size_t i = 0; i < characters.size(); ++i) {
      const int c = column + static_cast<int>(i);
      // Written one character at a time so that zero bytes can leave gaps: with a zero in the
      // middle of three characters starting at column 10, only columns 10 and 12 are written.
      if (characters[i] != '\0') write_text(row, c, std::string_view(&characters[i], 1), attribute);
    }
  }
}

// A string variable, display field or entry field: its area takes its attribute, the
// characters stay until the program shows a value.
void colour_field_area(const OpenScreen& screen, const Item& item, std::uint8_t attribute) {
  const int width = item_width(item);
  if (width <= 0) return;
  for (int element = 1; element <= group_elements(screen.group_of(item)); ++element) {
    fill_attribute(
        {screen.screen_row(item, element), screen.screen_column(item, element), 1, width},
        attribute);
  }
}

// String variables count whatever their kind, so a text item that is one gets its area coloured
// here instead of characters from draw_text.
bool coloured_at_opening(const Item& item) {
  return item.kind == ItemKind::kDisplayField || item.kind == ItemKind::kEntryField ||
         item.is_string_variable();
}

}  // namespace

OpenScreen draw_opening_screen(const Layout& layout) {
  const Header& header = layout.header();
  OpenScreen screen;
  screen.layout = &layout;
  screen.help_topic = header.help;
  screen.border = header.border;

  const bool inherit = (header.flags & screen_flag::kInheritAttribute) != 0;
  // An inheriting screen starts from the attribute in use until now, so that has to be read before
  // the next statement replaces it.
  screen.attribute = resolve(inherit ? current_attribute() : header.attribute, header.flags);
  set_current_attribute(screen.attribute);
  if (header.border && !forced_border() && !platform::machine().monochrome()) {
    display().border = static_cast<std::uint8_t>(*header.border & 0x0F);
  }

  const bool keep_below = (header.flags & screen_flag::kKeepBelow) != 0;
  std::optional<SavedRectangle> snapshot;
  // Taken before anything is drawn, so paint areas can still show the earlier screen after blanks
  // or other paint areas have gone over it.
  if (keep_below || (header.flags & screen_flag::kSnapshot) != 0) snapshot = save_whole_screen();
  // A full screen leaves saved empty, which close_top takes to mean there is nothing to restore. A
  // window is saved before the blanks below are written, or closing it would put back blanks.
  if (!layout.full_screen()) {
    place_window(screen, header);
    screen.saved = save_rectangle(screen.top, screen.left, screen.height, screen.width);
  }
  if (!keep_below)
    fill_blanks({screen.top, screen.left, screen.height, screen.width}, screen.attribute);

  const std::vector<Item>& items = layout.items();
  // One slot per item in layout order. Repeat groups are not resolved below and keep the screen
  // attribute.
  screen.working.assign(items.size(), screen.attribute);
  screen.selected.assign(items.size(), screen.attribute);
  // With kUnder the colour is read once, at the item's first element, not separately for each
  // element.
  const auto designed = [&screen](const Item& item) {
    const bool under = (item.flags & item_flag::kUnder) != 0;
    return under ? attribute_at(screen.screen_row(item, 1), screen.screen_column(item, 1))
                 : item.attribute;
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    // Fields are numbered by their order among the items: the first one found becomes field 1.
    if (items[i].is_field()) screen.fields.push_back({.item = i, .visited = false, .text = {}});
    if (items[i].kind != ItemKind::kPaintArea) continue;
    screen.working[i] = resolve(designed(items[i]), items[i].flags);
    draw_paint_area(screen, items[i], screen.working[i], snapshot);
  }
  // Runs once the paint areas are on the screen, so kUnder picks up their colours, and before any
  // text or field area is drawn, so it doesn't pick up a neighbour's.
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.kind == ItemKind::kPaintArea || item.kind == ItemKind::kRepeatGroup) continue;
    screen.working[i] = resolve(designed(item), item.flags);
    if (item.is_field()) {
      screen.selected[i] = resolve_selected(screen.working[i], item.flags, item.selected_attribute);
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.kind == ItemKind::kText && !item.is_string_variable()) {
      draw_text(screen, item, screen.working[i]);
    } else if (coloured_at_opening(item)) {
      colour_field_area(screen, item, screen.working[i]);
    }
  }
  return screen;
}

}  // namespace screen
