/*
 * Runs field-by-field entry on the top open screen. accept() edits the current field and returns
 * once a field is completed or stayed on, leaving in the screen's state where the next call
 * starts; backward moves are handled inside its loop. goto_field() changes that state between
 * calls. The show, save and clear functions share one range walk, for_fields(), which hands each
 * suitable field to its action as a view.
 */
#include "screen/accept.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "runtime/fatal_report.h"
#include "screen/draw.h"
#include "screen/field_editor.h"
#include "screen/key_reader.h"
#include "screen/numeric_entry.h"
#include "screen/pause_field.h"
#include "screen/picture.h"
#include "screen/point_field.h"
#include "screen/screen_stack.h"
#include "screen/string_entry.h"

namespace screen {
namespace {

// A forward move to the first field of a repeat group asks for the group's index to advance
// when that field is entered by the next ACCEPT of the same screen.
struct PendingAdvance {
  // A null screen means that nothing is pending.
  const OpenScreen* screen = nullptr;
  const Layout* layout = nullptr;
  int field = 0;
};
PendingAdvance& pending_advance() {
  static PendingAdvance pending;
  return pending;
}

// The request is cleared whether or not it matches, so it serves at most one ACCEPT. If the
// program has gone to another field or screen in the meantime, the advance is dropped.
bool take_pending_advance(const OpenScreen& screen, int field) {
  const PendingAdvance pending = std::exchange(pending_advance(), {});
  return pending.screen == &screen && pending.layout == screen.layout && pending.field == field;
}

// The inner max keeps the upper bound from falling below the lower one, which std::clamp does not
// allow. A screen without fields therefore yields 1, which is no valid field, so callers test
// field_count() first.
int clamp_field(const OpenScreen& screen, int number) {
  return std::clamp(resolve_field_number(screen, number), 1, std::max(screen.field_count(), 1));
}

// The last member points at the text in the screen's field state, so writing through the view
// changes the screen's own record.
FieldView view_of(OpenScreen& screen, int number) {
  const Item& item = screen.field(number);
  return FieldView{item,
                   screen.screen_row(item),
                   screen.screen_column(item),
                   item_width(item),
                   screen.working_attribute(item),
                   screen.selected_attribute(item),
                   &screen.field_state(number).text};
}

// Needs a picture; run_editor() checks for one first. A string variable is edited as a string even
// under a numeric picture.
bool edits_as_string(const Item& field) {
  return field.picture->kind == PictureKind::kString || field.variable.is_string();
}

// Runs the field's editor. An entry field without picture or variable completes at once
// and loses its visited mark.
Leave run_editor(OpenScreen& screen, int number, const FieldView& view, EditorKeys& keys) {
  const Item& item = view.item;
  switch (item.kind) {
    case ItemKind::kPauseField:
      return pause_field(view, keys);
    case ItemKind::kPointField:
      return point_field(screen, item, keys);
    default:
      if (item.picture == nullptr || item.variable.empty()) {
        // accept() has just set this mark; clearing it makes the backward search pass over the
        // field.
        screen.field_state(number).visited = false;
        return Leave::kForward;
      }
      return edits_as_string(item) ? string_entry(view, keys) : numeric_entry(view, keys);
  }
}

// A group without an index variable counts as standing on element 1.
int group_index(const Item& group) {
  return group.index.empty() ? 1 : static_cast<int>(group.index.number());
}

struct Forward {
  int next;
  bool end_of_list;  // wrapped past the last field to field 1
};

// The field that follows a field completed forward.
Forward forward_from(OpenScreen& screen, int number, const Item& item) {
  const Item* group = screen.group_of(item);
  // With a group of fields 2 to 4 and index 1 of 3, completing field 4 leads back to field 2. The
  // index is not raised here but on the next entry, so after ACCEPT returns the program still sees
  // the element it has just completed. At index 3 the move goes on to field 5.
  if (group != nullptr && number == group->last_field && item.kind != ItemKind::kPointField &&
      !group->index.empty() && group_index(*group) < group_elements(group)) {
    pending_advance() = {&screen, screen.layout, group->first_field};
    return {group->first_field, false};
  }
  if (number < screen.field_count()) return {number + 1, false};
  return {1, true};
}

// The field that follows a field left backward.
int backward_from(OpenScreen& screen, int number, const Item& item) {
  const Item* group = screen.group_of(item);
  // Fields inside a group keep their mark, as they may have been completed for another element.
  if (group == nullptr) screen.field_state(number).visited = false;
  // An explicit back field takes precedence over both the group step and the search for a visited
  // field.
  if (item.back_field > 0) return clamp_field(screen, item.back_field);
  if (group != nullptr && number == group->first_field && !group->index.empty() &&
      group_index(*group) > 1) {
    // Lowered at once, unlike the forward advance, because accept() carries on without returning
    // to the program. From field 2 at index 3 the move is to field 4 at index 2.
    group->index.set_number(group_index(*group) - 1);
    return group->last_field;
  }
  if (number == 1) {
    beep();
    return 1;
  }
  int previous = number - 1;
  while (previous > 1 && !screen.field_state(previous).visited) --previous;
  return previous;
}

// A GOTOFIELD that jumped over fields clears their visited marks.
void clear_jumped_marks(OpenScreen& screen) {
  // Works in both directions: going from field 2 to 6 clears 3, 4 and 5, so a later step back from
  // 6 returns to 2. A previous field of 0 means none has been edited yet. The wrap from the last
  // field to field 1 counts as a jump too.
  const int from = std::min(screen.current_field, screen.previous_field);
  const int to = std::max(screen.current_field, screen.previous_field);
  if (screen.previous_field == 0 || to - from <= 1) return;
  for (int number = from + 1; number < to && number <= screen.field_count(); ++number) {
    screen.field_state(number).visited = false;
  }
}

OpenScreen& top_or_fail() {
  OpenScreen* screen = top_screen();
  // Relies on fatal_error() not returning, since the pointer is used right after it.
  if (screen == nullptr) runtime::fatal_error("", runtime::error::kNoOpenScreen);
  return *screen;
}

// The fields of a range as SHOWFIELDS, SAVEFIELDS and CLEARFIELDS take it, with a variable
// and not a pause or point field.
template <typename Action>
void for_fields(std::optional<int> first, std::optional<int> last, Action action) {
  OpenScreen* screen = top_screen();
  // Without an open screen this does nothing, whereas accept() ends in a fatal error.
  if (screen == nullptr || screen->field_count() == 0) return;
  int from = first ? clamp_field(*screen, *first) : 1;
  // A first number alone selects just that field; with neither number the range is the whole
  // screen.
  int to = last ? clamp_field(*screen, *last) : first ? from : screen->field_count();
  // The bounds may come in either order: 5, 2 covers fields 2 to 5.
  if (from > to) std::swap(from, to);
  for (int number = from; number <= to; ++number) {
    const Item& item = screen->field(number);
    if (item.kind == ItemKind::kEntryField && !item.variable.empty()) {
      action(view_of(*screen, number));
    }
  }
}

// A number without a picture has no text form here and shows as empty.
std::string shown_text(const Item& item) {
  const runtime::Variable& variable = item.variable;
  if (item.picture != nullptr) return format(*item.picture, variable);
  return variable.is_string() ? std::string(variable.text()) : std::string();
}

void show_field(const FieldView& field) {
  // A string's full text is remembered, beyond what the field can show; save_field() later takes
  // the hidden rest from it.
  const runtime::Variable& variable = field.item.variable;
  *field.text = variable.is_string() ? std::string(variable.text()) : std::string();
  show_in_field(field, shown_text(field.item), field.attribute);
}

// The field's cells go into its variable. A string variable longer than its field takes the
// rest from the text the field last held (shown or edited), else keeps its own.
void save_field(const FieldView& field) {
  // The source is the display itself, not the remembered text. Cells beyond the right edge of the
  // screen are left out.
  const platform::DisplayMemory& display = platform::machine().display();
  std::string cells;
  for (int column = field.column;
       column < field.column + field.width && column <= platform::kColumns; ++column) {
    cells += static_cast<char>(display.at(field.row, column).character);
  }
  const runtime::Variable& variable = field.item.variable;
  if (variable.is_string()) {
    // The remembered text counts only when its length equals the variable's. For a 30-character
    // variable in a 20-column field, 20 characters come from the screen and the last 10 from the
    // held text.
    const std::string_view held =
        field.text->size() == variable.length() ? std::string_view(*field.text) : variable.text();
    if (cells.size() < held.size()) cells += held.substr(cells.size());
    variable.set_text(cells);
  } else if (field.item.picture != nullptr) {
    // Without a picture the cells cannot be read as a number, and the variable keeps its value.
    variable.set_number(read_number(*field.item.picture, cells));
  }
}

void clear_field(const FieldView& field) {
  const runtime::Variable& variable = field.item.variable;
  if (variable.is_string()) {
    variable.set_text("");
  } else {
    variable.set_number(0);
  }
  // An emptied text no longer matches the variable's length, so a later save takes the hidden rest
  // from the blanked variable.
  field.text->clear();
  show_in_field(field, "", field.attribute);
}

}  // namespace

int accept() {
  if (in_idle_procedure()) runtime::fatal_error("", runtime::error::kAskAcceptInIdleProcedure);
  OpenScreen& screen = top_or_fail();
  if (screen.field_count() == 0) return 0;
  // Has to run before the loop, which overwrites previous_field.
  clear_jumped_marks(screen);
  EditorKeys keys(screen.complete_all);
  if (keys.complete_all()) set_cursor_shape(CursorShape::kHidden);
  int number = clamp_field(screen, screen.current_field);
  // Taken once per call and before any editing, so it can only apply to the field this ACCEPT
  // starts on.
  bool advance = take_pending_advance(screen, number);
  for (;;) {
    const Item& item = screen.field(number);
    if (const Item* group = screen.group_of(item); advance && group != nullptr) {
      group->index.set_number(group_index(*group) + 1);
    }
    screen.field_state(number).visited = true;
    screen.field_help_topic = item.help;
    const FieldView view = view_of(screen, number);
    set_current_area({view.row, view.column, 1, view.width});

    const Leave leave = run_editor(screen, number, view, keys);
    screen.previous_field = number;
    if (leave == Leave::kBackward) {
      number = backward_from(screen, number, item);
      // Stepping back cancels the advance; otherwise the next field entered in a group would raise
      // its index again.
      advance = false;
      continue;
    }
    // Staying keeps the same field current and does not ask for a group advance.
    const Forward forward =
        leave == Leave::kStay ? Forward{number, false} : forward_from(screen, number, item);
    // Automatic completion lasts over several ACCEPT calls, until the list wraps or the editor
    // keys report it ended.
    if (forward.end_of_list || !keys.complete_all()) screen.complete_all = false;
    screen.current_field = forward.next;
    screen.completed_field = number;
    return number;
  }
}

// The field completed last, not the one coming next; 0 without an open screen.
int last_field() {
  const OpenScreen* screen = top_screen();
  return screen != nullptr ? screen->completed_field : 0;
}

// Only moves the starting point. The marks of skipped fields are cleared by the next accept().
void goto_field(int field) {
  if (OpenScreen* screen = top_screen(); screen != nullptr && screen->field_count() > 0) {
    screen->current_field = clamp_field(*screen, field);
  }
}

void goto_field() {
  if (OpenScreen* screen = top_screen()) screen->complete_all = true;
  // The last key is cleared even when no screen is open.
  set_last_key(kNoKey);
}

void show_fields() {
  for_fields({}, {}, show_field);
}
void show_fields(int field) {
  for_fields(field, {}, show_field);
}
void show_fields(int first, int last) {
  for_fields(first, last, show_field);
}
void save_fields() {
  for_fields({}, {}, save_field);
}
void save_fields(int field) {
  for_fields(field, {}, save_field);
}
void save_fields(int first, int last) {
  for_fields(first, last, save_field);
}
void clear_fields() {
  for_fields({}, {}, clear_field);
}
void clear_fields(int field) {
  for_fields(field, {}, clear_field);
}
void clear_fields(int first, int last) {
  for_fields(first, last, clear_field);
}

}  // namespace screen
