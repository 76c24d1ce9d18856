/*
 * Shows a one-row prompt, waits for a single key, puts the covered cells back and turns the key
 * into a direction.
 */
#include "screen/pause_field.h"

#include <string>

#include "screen/saved_rectangle.h"

namespace screen {

Leave pause_field(const FieldView& field, EditorKeys& keys) {
  // Returns before drawing, so no key is read.
  if (keys.complete_all()) return Leave::kForward;
  const Item& item = field.item;
  const std::string prompt =
      item.variable.is_string() ? std::string(item.variable.text()) : item.text;
  // Must precede write_text, or the restore would bring back the prompt itself.
  const SavedRectangle under =
      save_rectangle(field.row, field.column, 1, static_cast<int>(prompt.size()));
  write_text(field.row, field.column, prompt, field.attribute);
  const KeyCode key = keys.next();
  restore_rectangle(under);
  return key == kEsc || key == kUp ? Leave::kBackward : Leave::kForward;
}

}  // namespace screen
