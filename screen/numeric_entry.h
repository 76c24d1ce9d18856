#pragma once
// Numeric entry: the editor of entry fields with a numeric picture (and, over their digit
// positions, date, time, pattern and scientific pictures). It edits the value's formatted
// text in calculator mode (digits enter at the units position and shift left) or positional
// mode (a digit replaces the one under the cursor), and reads the text back through the
// picture when the field completes.

#include "screen/field_editor.h"

namespace screen {

// Pre: the field has a picture of a kind other than string, and a numeric variable.
Leave numeric_entry(const FieldView& field, EditorKeys& keys);

}  // namespace screen
