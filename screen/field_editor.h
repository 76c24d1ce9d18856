#pragma once
// What the field editors share: the field being entered as it stands on the screen, the keys
// they read (Enter at once in complete-all mode), the entry options and the refusal of a
// required field. ACCEPT builds a FieldView for each field it runs.

#include <cstdint>
#include <string>
#include <string_view>

#include "screen/draw.h"
#include "screen/key_codes.h"
#include "screen/layout.h"

namespace screen {

// Entry options: bits of an entry field's flags word.
namespace entry_option {
inline constexpr std::uint16_t kRequired = 0x0100;  // blank or zero is refused
inline constexpr std::uint16_t kUpperCase = 0x0200;
inline constexpr std::uint16_t kTrim = 0x0400;     // left-justified before it is stored
inline constexpr std::uint16_t kNumLock = 0x0800;  // see string_entry.cpp
inline constexpr std::uint16_t kAutoAdvance = 0x1000;
inline constexpr std::uint16_t kOverwrite = 0x2000;
inline constexpr std::uint16_t kInsert = 0x4000;
}  // namespace entry_option

// How an editor ends its field. kStay: completed, and the field stays the current one (a
// point field that the program scrolls and enters again).
enum class Leave { kForward, kBackward, kStay };

// The field being entered: its item and where and how it is shown.
struct FieldView {
  const Item& item;
  int row = 1;  // screen row and column of the field (of its element in a repeat group)
  int column = 1;
  int width = 0;                // screen cells the field takes
  std::uint8_t attribute = 0;   // working attribute
  std::uint8_t selected = 0;    // working selected attribute
  std::string* text = nullptr;  // string entry leaves its whole text here (FieldState::text)
  bool has(std::uint16_t option) const { return (item.flags & option) != 0; }
};

// The keys an editor reads. In complete-all mode every key is Enter, read at once; a required
// field refused in that mode ends it, so that the user can fill the field in.
class EditorKeys {
 public:
  explicit EditorKeys(bool complete_all) : complete_all_(complete_all) {}
  KeyCode next();
  // The last next() was a hot key, handed over as Enter.
  bool hot_key() const { return hot_key_; }
  bool complete_all() const { return complete_all_; }
  void stop_completing_all() { complete_all_ = false; }

 private:
  bool complete_all_;
  bool hot_key_ = false;
};

// Writes `text` over the field, cut or padded to its width, in `attribute`.
void show_in_field(const FieldView& field, std::string_view text, std::uint8_t attribute);
// Puts the cursor `offset` cells from the field's start (at most column 80) in `shape`.
void place_field_cursor(const FieldView& field, int offset, CursorShape shape);
// Refusal of a required field left blank or zero: the beep, the field covered with blinking
// solid blocks in its selected colour until a key is pressed (the key stays for the editor).
void refuse_required(const FieldView& field, EditorKeys& keys);

}  // namespace screen
