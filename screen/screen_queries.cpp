// ROWOF, COLOF, HEIGHTOF and WIDTHOF.

#include "screen/draw.h"
#include "screen/screen_stack.h"

namespace screen {
namespace {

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

}  // namespace

int row_of() {
  return current_area().row;
}
int column_of() {
  return current_area().column;
}
int height_of() {
  return current_area().rows;
}
int width_of() {
  return current_area().columns;
}

int row_of(int field) {
  const Item* item = top_field(field);
  return item != nullptr ? top_screen()->screen_row(*item) : 0;
}
int column_of(int field) {
  const Item* item = top_field(field);
  return item != nullptr ? top_screen()->screen_column(*item) : 0;
}
int height_of(int field) {
  const Item* item = top_field(field);
  return item != nullptr ? item_height(*item) : 0;
}
int width_of(int field) {
  const Item* item = top_field(field);
  return item != nullptr ? item_width(*item) : 0;
}

int row_of(ScreenVariable name) {
  const Item* item = top_variable(name);
  return item != nullptr ? top_screen()->screen_row(*item) : 0;
}
int column_of(ScreenVariable name) {
  const Item* item = top_variable(name);
  return item != nullptr ? top_screen()->screen_column(*item) : 0;
}
int height_of(ScreenVariable name) {
  return top_variable(name) != nullptr ? 1 : 0;
}
int width_of(ScreenVariable name) {
  const Item* item = top_variable(name);
  return item != nullptr ? item_width(*item) : 0;
}

int row_of(const Layout& layout) {
  const OpenScreen* screen = open_screen_of(layout);
  return screen != nullptr ? screen->top : 0;
}
int column_of(const Layout& layout) {
  const OpenScreen* screen = open_screen_of(layout);
  return screen != nullptr ? screen->left : 0;
}
int height_of(const Layout& layout) {
  const OpenScreen* screen = open_screen_of(layout);
  return screen != nullptr ? screen->height : 0;
}
int width_of(const Layout& layout) {
  const OpenScreen* screen = open_screen_of(layout);
  return screen != nullptr ? screen->width : 0;
}

}  // namespace screen
