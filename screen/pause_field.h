#pragma once
// Pause field: shows its prompt in its colour (saving what was there), waits for one key and
// removes the prompt. Esc and Up leave backward; any other key completes the field.

#include "screen/field_editor.h"

namespace screen {

Leave pause_field(const FieldView& field, EditorKeys& keys);

}  // namespace screen
