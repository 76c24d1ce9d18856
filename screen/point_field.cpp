/*
 * Lets the user pick one element of a group by moving a highlighted bar over the elements shown on
 * the screen. One call of run is one visit to the field: it highlights an element, waits for a
 * key, takes the highlight off, and then stores the choice, moves on or leaves. land repeats step
 * until it meets an element that is not blank. Blankness is read from display memory, so the
 * elements must be on the screen before the call.
 */
#include "screen/point_field.h"

#include <vector>

#include "screen/key_reader.h"

namespace screen {
namespace {

enum class Move { kDown, kUp, kRight, kLeft, kTab, kShiftTab, kHome, kEnd };

std::optional<Move> move_of(KeyCode key) {
  switch (key) {
    case kDown:
      return Move::kDown;
    case kUp:
      return Move::kUp;
    case kRight:
      return Move::kRight;
    case kLeft:
      return Move::kLeft;
    case kTab:
      return Move::kTab;
    case kShiftTab:
      return Move::kShiftTab;
    case kHome:
      return Move::kHome;
    case kEnd:
      return Move::kEnd;
    default:
      return std::nullopt;
  }
}

bool completes(KeyCode key) {
  switch (key) {
    case kEnter:
    case kBackspace:
    case kPgUp:
    case kPgDn:
    case kIns:
    case kDel:
    case kCtrlPgUp:
    case kCtrlPgDn:
      return true;
    default:
      return is_character(key);
  }
}

class PointField {
 public:
  // Members are initialized in the order of their declaration, so group_ must stay declared before
  // rows_ and elements_, which are computed from it. The row count is at least 1 because row_index
  // and columns divide by it.
  PointField(const OpenScreen& screen, const Item& field)
      : screen_(screen),
        field_(field),
        group_(screen.group_of(field)),
        rows_(group_ != nullptr ? std::max(group_->rows, 1) : 1),
        elements_(group_elements(group_)),
        wraps_((field.flags & item_flag::kWrap) != 0) {}

  Leave run(EditorKeys& keys) {
    int element = current_element(group_);
    if (blank(element)) {
      element = first_shown();
      if (element == 0) return Leave::kForward;
    }
    if (keys.complete_all()) {
      store(element);
      return Leave::kForward;
    }
    for (;;) {
      const Area bar = bar_area(element);
      set_current_area(bar);
      const std::vector<std::uint8_t> under = attributes(bar);
      fill_attribute(bar, screen_.selected_attribute(field_));
      const KeyCode key = keys.next();
      // The old attributes go back before the key is acted on, so no way out of the loop leaves
      // the bar on the screen.
      put_back(bar, under);
      // Esc leaves without storing, so the group's index and the field's variable keep their
      // values.
      if (key == kEsc) return Leave::kBackward;
      // This test must come before move_of, which returns nothing for these keys and would make
      // run beep.
      if (completes(key)) {
        store(element);
        return Leave::kStay;
      }
      const std::optional<Move> move = move_of(key);
      if (!move) {
        beep();
        continue;
      }
      const Landing landing = land(element, *move);
      if (landing.outcome == Outcome::kBackward) return Leave::kBackward;
      if (landing.outcome == Outcome::kEdge) {
        store(element);
        return Leave::kStay;
      }
      element = landing.element;
    }
  }

 private:
  enum class Outcome { kMoved, kEdge, kBackward };
  struct Landing {
    Outcome outcome;
    int element = 0;
  };

  // Elements are numbered from 1 down each column: with 3 rows, element 5 is in row 1, counted
  // from 0, of the second column.
  int row_index(int k) const { return (k - 1) % rows_; }
  int columns() const { return (elements_ + rows_ - 1) / rows_; }

  // One step of a move from element k, before blank elements are considered.
  Landing step(int k, Move move) const {
    const int bottom = rows_ - 1;
    switch (move) {
      case Move::kDown:
        // The second condition matters when the last column is short: with 7 elements in 3 rows,
        // element 7 is in the top row but has none below it.
        if (row_index(k) < bottom && k < elements_) return {Outcome::kMoved, k + 1};
        return wraps_ ? Landing{Outcome::kMoved, k - row_index(k)} : Landing{Outcome::kEdge};
      case Move::kUp:
        if (row_index(k) > 0) return {Outcome::kMoved, k - 1};
        return wraps_ ? Landing{Outcome::kMoved, std::min(k + bottom, elements_)}
                      : Landing{Outcome::kEdge};
      case Move::kRight:
        return {Outcome::kMoved, k + rows_ <= elements_ ? k + rows_ : row_index(k) + 1};
      case Move::kLeft: {
        if (k > rows_) return {Outcome::kMoved, k - rows_};
        // With 7 elements in 3 rows, Left from 2 tries 2 + 2 * 3 = 8, which does not exist, and
        // steps back one column to 5.
        int last = k + (columns() - 1) * rows_;
        if (last > elements_) last -= rows_;
        return {Outcome::kMoved, last};
      }
      case Move::kTab:
        if (k < elements_) return {Outcome::kMoved, k + 1};
        return wraps_ ? Landing{Outcome::kMoved, 1} : Landing{Outcome::kEdge};
      case Move::kShiftTab:
        if (k > 1) return {Outcome::kMoved, k - 1};
        return wraps_ ? Landing{Outcome::kMoved, elements_} : Landing{Outcome::kBackward};
      case Move::kHome:
        return {Outcome::kMoved, 1};
      case Move::kEnd:
        return {Outcome::kMoved, elements_};
    }
    return {Outcome::kEdge};
  }

  // Moves from `start` and on over blank elements: Home and Tab go on as Tab, End and
  // Shift-Tab as Shift-Tab; Up and Left that come back to the start go on as Shift-Tab, Down
  // and Right as Tab.
  Landing land(int start, Move move) const {
    int k = start;
    // A shown element or an edge is met within a few rounds over the elements.
    for (int guard = 4 * elements_ + 4; guard > 0; --guard) {
      const Landing landing = step(k, move);
      if (landing.outcome != Outcome::kMoved) return landing;
      k = landing.element;
      // Coming back to the start means the row or column has no other shown element. In a group of
      // one column Right does so at once and then acts as Tab.
      if (k == start) {
        if (move == Move::kUp || move == Move::kLeft) {
          move = Move::kShiftTab;
          continue;
        }
        if (move == Move::kDown || move == Move::kRight) {
          move = Move::kTab;
          continue;
        }
        return landing;
      }
      if (!blank(k)) return landing;
      // Without this change Home would land on a blank element 1 again and again until the guard
      // runs out.
      if (move == Move::kHome) move = Move::kTab;
      if (move == Move::kEnd) move = Move::kShiftTab;
    }
    return {Outcome::kMoved, start};
  }

  Area bar_area(int element) const {
    return clamp_area({screen_.screen_row(field_, element), screen_.screen_column(field_, element),
                       std::max(field_.height, 1), std::max(field_.width, 1)});
  }

  bool blank(int element) const {
    const Area area = bar_area(element);
    const platform::DisplayMemory& display = platform::machine().display();
    for (int r = area.row; r < area.row + area.rows; ++r) {
      for (int c = area.column; c < area.column + area.columns; ++c) {
        const std::uint8_t character = display.at(r, c).character;
        if (character != ' ' && character != 0) return false;
      }
    }
    return true;
  }

  int first_shown() const {
    for (int k = 1; k <= elements_; ++k) {
      if (!blank(k)) return k;
    }
    return 0;
  }

  // Either target may be missing: a group without an index variable, or a field whose variable is
  // not a number, is passed over.
  void store(int element) const {
    if (group_ != nullptr && !group_->index.empty()) group_->index.set_number(element);
    if (field_.variable.is_number()) field_.variable.set_number(element);
  }

  static std::vector<std::uint8_t> attributes(const Area& area) {
    std::vector<std::uint8_t> saved;
    const platform::DisplayMemory& display = platform::machine().display();
    for (int r = area.row; r < area.row + area.rows; ++r) {
      for (int c = area.column; c < area.column + area.columns; ++c) {
        saved.push_back(display.at(r, c).attribute);
      }
    }
    return saved;
  }

  // Walks the cells in the same order as attributes, so saved must come from the same area.
  static void put_back(const Area& area, const std::vector<std::uint8_t>& saved) {
    platform::DisplayMemory& display = platform::machine().display();
    std::size_t i = 0;
    for (int r = area.row; r < area.row + area.rows; ++r) {
      for (int c = area.column; c < area.column + area.columns; ++c) {
        display.at(r, c).attribute = saved[i++];
      }
    }
  }

  const OpenScreen& screen_;
  const Item& field_;
  const Item* group_;
  const int rows_;
  const int elements_;
  const bool wraps_;
};

}  // namespace

Leave point_field(const OpenScreen& screen, const Item& field, EditorKeys& keys) {
  return PointField(screen, field).run(keys);
}

}  // namespace screen
