/*
 * Keeps the open screens on one stack and undoes them from the top. open_screen draws a layout,
 * tags the result with the innermost Procedure and pushes it; close_top puts back what a window
 * covered and sets the colours for the screen below. Procedure scopes are chained through outer_,
 * and ending one closes the screens on top that carry its tag.
 */
#include "screen/screen_stack.h"

#include <deque>

#include "platform/machine.h"
#include "screen/attributes.h"
#include "screen/draw.h"
#include "screen/screen_opening.h"

namespace screen {
namespace {

struct StackState {
  // A deque, so that pushing and popping at the back leaves pointers to the other screens valid.
  std::deque<OpenScreen> screens;
  const Procedure* innermost = nullptr;
};

StackState& stack() {
  static StackState state;
  return state;
}

// Pre: the stack is not empty. The saved rectangle lives in the stack entry, so it is restored
// before the pop.
void close_top() {
  std::deque<OpenScreen>& screens = stack().screens;
  const bool saved_nothing = !screens.back().saved.has_value();
  if (!saved_nothing) restore_rectangle(*screens.back().saved);
  screens.pop_back();
  if (screens.empty()) {
    if (saved_nothing)
      fill_blanks({1, 1, platform::kRows, platform::kColumns}, current_attribute());
    return;
  }
  const OpenScreen& top = screens.back();
  if (top.border && !forced_border() && !platform::machine().monochrome()) {
    platform::machine().display().border = *top.border;
  }
  set_current_attribute(forced_colour() ? for_display(*forced_colour()) : top.attribute);
}

}  // namespace

std::uint8_t OpenScreen::working_attribute(const Item& of) const {
  // The index comes from the item's address, so the argument must be an element of the layout's
  // own items, not a copy.
  return working[static_cast<std::size_t>(&of - layout->items().data())];
}

std::uint8_t OpenScreen::selected_attribute(const Item& of) const {
  return selected[static_cast<std::size_t>(&of - layout->items().data())];
}

int OpenScreen::screen_row(const Item& of, int element) const {
  // Both positions count from 1, hence the - 1: top 5 and layout row 3 give screen row 7.
  return top + element_row(of, group_of(of), element) - 1;
}

int OpenScreen::screen_column(const Item& of, int element) const {
  return left + element_column(of, group_of(of), element) - 1;
}

int OpenScreen::screen_row(const Item& of) const {
  return screen_row(of, current_element(group_of(of)));
}

int OpenScreen::screen_column(const Item& of) const {
  return screen_column(of, current_element(group_of(of)));
}

void open_screen(const Layout& layout) {
  std::deque<OpenScreen>& screens = stack().screens;
  // Nothing is restored here, so the display still shows the old screens when drawing starts.
  if (layout.full_screen()) screens.clear();
  OpenScreen screen = draw_opening_screen(layout);
  screen.procedure = stack().innermost;
  screens.push_back(std::move(screen));
}

void close_screen(const Layout& layout) {
  if (!stack().screens.empty() && stack().screens.back().layout == &layout) close_top();
}

OpenScreen* top_screen() {
  return stack().screens.empty() ? nullptr : &stack().screens.back();
}

std::size_t open_screen_count() {
  return stack().screens.size();
}

const OpenScreen* open_screen_of(const Layout& layout) {
  const std::deque<OpenScreen>& screens = stack().screens;
  for (auto it = screens.rbegin(); it != screens.rend(); ++it) {
    if (it->layout == &layout) return &*it;
  }
  return nullptr;
}

const Item* top_field(int number) {
  const OpenScreen* screen = top_screen();
  if (screen == nullptr) return nullptr;
  const int field = resolve_field_number(*screen, number);
  return field >= 1 && field <= screen->field_count() ? &screen->field(field) : nullptr;
}

const Item* top_variable(ScreenVariable name) {
  const OpenScreen* screen = top_screen();
  return screen != nullptr ? screen->layout->variable_item(name) : nullptr;
}

int resolve_field_number(const OpenScreen& screen, int number) {
  // With current field 3, -16383 gives 4 and -16385 gives 2.
  if (number < 0) return screen.current_field + (number + 16384);
  if (number == 0) return screen.current_field;
  return number;
}

Procedure::Procedure() : outer_(stack().innermost) {
  stack().innermost = this;
}

// Stops at the first screen tagged by another scope. Scopes must end in the reverse of the order
// they began, or innermost would be set to the wrong one.
Procedure::~Procedure() {
  while (!stack().screens.empty() && stack().screens.back().procedure == this) close_top();
  stack().innermost = outer_;
}

void reset_screens() {
  // The innermost Procedure is left as it is, so scopes still alive keep their chain.
  stack().screens.clear();
  reset_colour_state();
  set_current_area({});
}

}  // namespace screen
