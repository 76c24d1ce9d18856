#pragma once
// Drawing a layout as it opens (OPENSCREEN's steps after the stack is emptied for a full
// screen): screen attribute, border, window place, saved rectangle, paint areas, item
// attributes and the items themselves. The screen stack pushes what it returns.

#include "screen/layout.h"
#include "screen/screen_stack.h"

namespace screen {

OpenScreen draw_opening_screen(const Layout& layout);

}  // namespace screen
