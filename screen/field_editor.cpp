/*
 * Draws fields and feeds keys to their editors: in complete-all mode next() answers Enter without
 * touching the keyboard, until refuse_required() switches it back to read_key().
 */
#include "screen/field_editor.h"

#include <algorithm>
#include <string>

#include "screen/key_reader.h"

namespace screen {
namespace {

constexpr char kSolidBlock = '\xDB';
constexpr std::uint8_t kBlink = 0x80;

}  // namespace

KeyCode EditorKeys::next() {
  if (complete_all_) {
    hot_key_ = false;
    return kEnter;
  }
  const KeyCode key = read_key();
  hot_key_ = hot_key_ended();
  return key;
}

void show_in_field(const FieldView& field, std::string_view text, std::uint8_t attribute) {
  // A negative width is raised to 0 first, as the cast to an unsigned size would turn it into a
  // huge length.
  std::string shown(text.substr(0, static_cast<std::size_t>(std::max(field.width, 0))));
  shown.resize(static_cast<std::size_t>(std::max(field.width, 0)), ' ');
  write_text(field.row, field.column, shown, attribute);
}

void place_field_cursor(const FieldView& field, int offset, CursorShape shape) {
  platform::DisplayMemory& display = platform::machine().display();
  display.cursor_row = std::clamp(field.row, 1, platform::kRows);
  display.cursor_column = std::clamp(field.column + offset, 1, platform::kColumns);
  set_cursor_shape(shape);
}

void refuse_required(const FieldView& field, EditorKeys& keys) {
  beep();
  show_in_field(field, std::string(static_cast<std::size_t>(std::max(field.width, 0)), kSolidBlock),
                static_cast<std::uint8_t>(field.selected | kBlink));
  // Without this the editor's next key would again be an instant Enter, and the user could not
  // fill the field in.
  keys.stop_completing_all();
  await_key();
}

}  // namespace screen
