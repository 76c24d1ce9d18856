#pragma once
// The stack of open screens (OPENSCREEN, CLOSESCREEN) and the state field entry keeps per
// open screen. Only the top screen is drawn on, entered and closed. A window saves what it
// covers and puts it back when it closes; a full screen empties the stack first.
//
// Every procedure of the application starts with a Procedure scope, so that returning from
// it closes, top first, the screens it left open:
//
//   void UPD_FREQ() {
//     screen::Procedure procedure;
//     screen::open_screen(upd_freq_layout());
//     for (;;) { ... screen::accept(); ... if (done) return; }
//   }

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "screen/layout.h"
#include "screen/saved_rectangle.h"

namespace screen {

class Procedure;

struct FieldState {
  std::size_t item = 0;  // index of the field's item in the layout
  bool visited = false;
  // A string field's whole text as it last stood in the field (shown or edited); when the
  // variable is longer than the field, the screen holds only part of it. Empty until then.
  std::string text;
};

// One entry of the screen stack.
struct OpenScreen {
  const Layout* layout = nullptr;
  const Procedure* procedure = nullptr;  // the scope that opened it; nullptr outside any
  int top = 1;  // window position and size on the screen (1, 1, 25, 80 for a full screen)
  int left = 1;
  int height = platform::kRows;
  int width = platform::kColumns;
  std::optional<SavedRectangle> saved;  // what a window covers; none for a full screen
  std::uint8_t attribute = 0x07;        // resolved screen attribute
  std::optional<std::uint8_t> border;
  std::vector<std::uint8_t> working;   // working attribute of each item
  std::vector<std::uint8_t> selected;  // working selected attribute of each item (fields)
  std::vector<FieldState> fields;      // field 1 at index 0

  int current_field = 1;    // the field the next ACCEPT enters
  int previous_field = 0;   // the field entered before it
  int completed_field = 0;  // the field last completed (LASTFIELD)
  bool complete_all = false;
  std::string help_topic;        // the screen's
  std::string field_help_topic;  // the current field's

  const Item& item(std::size_t index) const { return layout->items()[index]; }
  int field_count() const { return static_cast<int>(fields.size()); }
  // Pre: 1 <= number <= field_count().
  const Item& field(int number) const {
    return item(fields[static_cast<std::size_t>(number - 1)].item);
  }
  FieldState& field_state(int number) { return fields[static_cast<std::size_t>(number - 1)]; }
  std::uint8_t working_attribute(const Item& item) const;
  std::uint8_t selected_attribute(const Item& item) const;
  const Item* group_of(const Item& item) const { return layout->group_of(item); }

  // Screen row and column of an item in element `element` of its repeat group.
  int screen_row(const Item& item, int element) const;
  int screen_column(const Item& item, int element) const;
  // The same in the element the group's index variable names (element 1 outside a group).
  int screen_row(const Item& item) const;
  int screen_column(const Item& item) const;
};

// OPENSCREEN: opens the layout as the new top screen and draws it; its field 1 becomes the
// current field. The layout must outlive the open screen.
void open_screen(const Layout& layout);
// CLOSESCREEN: closes the layout's screen if it is the top one; otherwise does nothing.
void close_screen(const Layout& layout);
// The top open screen, or nullptr. The pointer stays valid while that screen is open, also
// while screens open and close above it.
OpenScreen* top_screen();
// The item of a field (relative numbers allowed) or of a screen variable of the top screen;
// nullptr when there is no such field or variable or no open screen.
const Item* top_field(int number);
const Item* top_variable(ScreenVariable name);
// The topmost open screen that shows `layout`, or nullptr.
const OpenScreen* open_screen_of(const Layout& layout);
std::size_t open_screen_count();

// A field number as the field operations take it: v < 0 means current + (v + 16384), 0 the
// current field; others stand for themselves. The result is not clamped.
int resolve_field_number(const OpenScreen& screen, int number);

// Closes on destruction, top first, every screen on top of the stack that was opened while it
// was the innermost Procedure. Make one at the start of every procedure that opens screens.
class Procedure {
 public:
  Procedure();
  ~Procedure();
  Procedure(const Procedure&) = delete;
  Procedure& operator=(const Procedure&) = delete;

 private:
  const Procedure* outer_;
};

// Empties the stack without restoring anything and resets the colour state and the current
// area (start-up, tests).
void reset_screens();

}  // namespace screen
