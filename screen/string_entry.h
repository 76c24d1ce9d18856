#pragma once
// String entry: the editor of entry fields whose variable or picture is a string. The text
// edited is the variable's whole length (a number through a string picture: its text in the
// picture's width), shown through a window of the field's width that scrolls sideways with
// the cursor, so a 30-character variable in a 20-wide field keeps all its 30 characters.

#include "screen/field_editor.h"

namespace screen {

// Pre: the field has a picture and a variable.
Leave string_entry(const FieldView& field, EditorKeys& keys);

}  // namespace screen
