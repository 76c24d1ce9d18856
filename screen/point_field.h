#pragma once
// Point field: a selection bar over the elements of its repeat group (R rows by C columns,
// elements running down first). Moving keys move the bar, skipping elements whose bar area is
// blank; Enter, the paging keys, Ins, Del and characters complete the field with the current
// element, which goes into the group's index variable. Up, Down and Tab at an edge complete
// it too (LASTKEY tells which) unless the field wraps (flag 0x0100).

#include "screen/field_editor.h"
#include "screen/screen_stack.h"

namespace screen {

// kStay when the field completed (it stays the current field), kForward when every element
// is blank or in complete-all mode, kBackward for Esc or Shift-Tab at element 1.
Leave point_field(const OpenScreen& screen, const Item& field, EditorKeys& keys);

}  // namespace screen
