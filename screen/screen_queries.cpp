// ROWOF, COLOF, HEIGHTOF and WIDTHOF.

#include "screen/draw.h"
#include "screen/screen_stack.h"

namespace screen {
namespace {

struct Extent {
  int row = 0;
  int column = 0;
  int height = 0;
  int width = 0;
};

// Rows the item takes in one element. An entry field without a picture counts as 0; point fields
// and paint areas use their own height, and the remaining kinds take one row.
int item_height(const Item& item) {
  switch (item.kind) {
    case ItemKind::kEntryField:
      return item.picture != nullptr ? 1 : 0;
    case ItemKind::kPointField:
    case ItemKind::kPaintArea:
      return item.height;
    default:
      return 1;
  }
}

// A field or screen variable of the top screen, in its current element; nothing: all 0.
Extent of_item(const Item* item) {
  if (item == nullptr) return {};
  // The item comes from top_field or top_variable, which give nullptr when no screen is open, so
  // there is a top screen to dereference here.
  const OpenScreen& screen = *top_screen();
  // The position follows the group's index variable: with one-row elements in a single column from
  // screen row 6, an index of 3 gives row 8.
  return {screen.screen_row(*item), screen.screen_column(*item), item_height(*item),
          item_width(*item)};
}

// The window of the topmost open screen that shows the layout; not open: all 0.
Extent of_layout(const Layout& layout) {
  const OpenScreen* screen = open_screen_of(layout);
  // Window rows and columns start at 1, so a row of 0 can't be mistaken for an open window.
  if (screen == nullptr) return {};
  return {screen->top, screen->left, screen->height, screen->width};
}

Extent of_area() {
  const Area area = current_area();
  return {area.row, area.column, area.rows, area.columns};
}

}  // namespace

int row_of() {
  return of_area().row;
}
// Zero and negative numbers are taken relative to the current field by top_field; a result outside
// the screen's fields gives 0.
int row_of(int field) {
  return of_item(top_field(field)).row;
}
int row_of(ScreenVariable name) {
  return of_item(top_variable(name)).row;
}
int row_of(const Layout& layout) {
  return of_layout(layout).row;
}

int column_of() {
  return of_area().column;
}
int column_of(int field) {
  return of_item(top_field(field)).column;
}
int column_of(ScreenVariable name) {
  return of_item(top_variable(name)).column;
}
int column_of(const Layout& layout) {
  return of_layout(layout).column;
}

int height_of() {
  return of_area().height;
}
int height_of(int field) {
  return of_item(top_field(field)).height;
}
int height_of(ScreenVariable name) {
  return of_item(top_variable(name)).height;
}
int height_of(const Layout& layout) {
  return of_layout(layout).height;
}

int width_of() {
  return of_area().width;
}
int width_of(int field) {
  return of_item(top_field(field)).width;
}
int width_of(ScreenVariable name) {
  return of_item(top_variable(name)).width;
}
int width_of(const Layout& layout) {
  return of_layout(layout).width;
}

}  // namespace screen
