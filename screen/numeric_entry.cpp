#include "screen/numeric_entry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "screen/key_reader.h"
#include "screen/picture.h"

namespace screen {
namespace {

bool is_number_kind(const Picture& picture) {
  return picture.kind == PictureKind::kNumeric || picture.kind == PictureKind::kScientific;
}

// The positions of a picture the editor moves over.
struct DigitMap {
  explicit DigitMap(const Picture& picture) {
    const bool number = is_number_kind(picture);
    decimal_point = number ? picture.numeric.decimal_point : picture.width;
    for (std::size_t i = 0; i < picture.width; ++i) {
      if (!picture.positions[i].is_digit()) continue;
      digits.push_back(i);
      if (number && i < decimal_point) integer.push_back(i);
    }
    // The first digit after each grouping separator of the integer part.
    for (std::size_t k = 1; k < integer.size(); ++k) {
      if (integer[k] != integer[k - 1] + 1) group_starts.push_back(integer[k]);
    }
  }

  std::optional<std::size_t> next_digit(std::size_t position) const {
    const auto it = std::upper_bound(digits.begin(), digits.end(), position);
    return it == digits.end() ? std::nullopt : std::optional(*it);
  }
  std::optional<std::size_t> previous_digit(std::size_t position) const {
    const auto it = std::lower_bound(digits.begin(), digits.end(), position);
    return it == digits.begin() ? std::nullopt : std::optional(*(it - 1));
  }
  std::size_t units() const { return integer.back(); }  // Pre: !integer.empty()

  std::vector<std::size_t> digits;   // every digit position, left to right
  std::vector<std::size_t> integer;  // the digit positions before the decimal point
  std::vector<std::size_t> group_starts;
  std::size_t decimal_point;  // the width when there is none
};

class NumericEditor {
 public:
  explicit NumericEditor(const FieldView& field)
      : field_(field),
        picture_(*field.item.picture),
        variable_(field.item.variable),
        map_(picture_),
        entry_value_(variable_.number()),
        program_wide_(!field.has(entry_option::kOverwrite) && !field.has(entry_option::kInsert)) {
    start_calculator_ = field.has(entry_option::kInsert) || (program_wide_ && insert_mode());
    restart();
  }

  Leave run(EditorKeys& keys) {
    Leave leave = Leave::kForward;
    // What the field shows when it is left: the value entered, also when a hot key ended the
    // field without storing it (so that saving the fields keeps what is on the screen).
    double shown = entry_value_;
    for (bool editing = true; editing;) {
      show(text_, field_.selected);
      const KeyCode key = keys.next();
      const Step step = on_key(key);
      if (step == Step::kBackward) {
        leave = Leave::kBackward;
        editing = false;
      } else if (step != Step::kGoOn) {
        shown = value(step);
        editing = !leave_forward(keys, shown);
      }
    }
    if (program_wide_) set_insert_mode(calculator_);
    show(format(picture_, shown), field_.attribute);
    set_cursor_shape(CursorShape::kHidden);
    return leave;
  }

 private:
  enum class Step { kGoOn, kForward, kPositive, kNegative, kBackward };

  void restart() {
    text_ = format(picture_, entry_value_);
    if (text_.find('*') != std::string::npos) text_ = format(picture_, 0.0);
    entry_text_ = text_;
    calculator_ = start_calculator_ && !map_.integer.empty();
    fresh_ = true;
    cursor_ = home();
  }

  std::size_t home() const { return calculator_ ? map_.units() : map_.digits.front(); }
  bool has_sign_position() const {
    return is_number_kind(picture_) &&
           (picture_.numeric.flags & (layout_flag::kLeadingSign | layout_flag::kTrailingSign));
  }

  // The edit text read back; a picture without sign positions keeps the entry value's sign.
  double value(Step step) const {
    const double read = read_number(picture_, text_);
    if (step == Step::kPositive) return std::fabs(read);
    if (step == Step::kNegative) return -std::fabs(read);
    return entry_value_ < 0 && !has_sign_position() ? -std::fabs(read) : read;
  }

  // False when a required field was refused and editing goes on.
  bool leave_forward(EditorKeys& keys, double number) {
    if (keys.hot_key()) return true;  // a hot key stores nothing
    if (field_.has(entry_option::kRequired) && number == 0) {
      refuse_required(field_, keys);
      return false;
    }
    variable_.set_number(number);
    return true;
  }

  Step on_key(KeyCode key) {
    if (key == '+' || key == kKeypadPlus) return Step::kPositive;
    if (key == '-' || key == kKeypadMinus) return Step::kNegative;
    if (is_character(key)) return type(static_cast<char>(key));
    switch (key) {
      case kEnter:
      case kDown:
        return Step::kForward;
      case kEsc:
        if (text_ == entry_text_) return Step::kBackward;
        restart();
        return Step::kGoOn;
      case kUp:
        return Step::kBackward;
      case kLeft:
        return move(map_.previous_digit(cursor_), Step::kGoOn);
      case kRight:
        return move(map_.next_digit(cursor_), auto_advance());
      case kHome:
        cursor_ = home();
        return Step::kGoOn;
      case kEnd:
        return move(map_.digits.back(), Step::kGoOn);
      case kIns:
        calculator_ = !calculator_ && !map_.integer.empty();
        cursor_ = home();
        return Step::kGoOn;
      case kTab: {
        const auto it =
            std::upper_bound(map_.group_starts.begin(), map_.group_starts.end(), cursor_);
        return move(it == map_.group_starts.end() ? std::nullopt : std::optional(*it), Step::kGoOn);
      }
      case kShiftTab: {
        const auto it =
            std::lower_bound(map_.group_starts.begin(), map_.group_starts.end(), cursor_);
        return move(it == map_.group_starts.begin() ? std::nullopt : std::optional(*(it - 1)),
                    Step::kGoOn);
      }
      case kBackspace:
        return backspace();
      case kCtrlHome:
        blank_digits_from(0);
        fresh_ = false;
        cursor_ = home();
        return Step::kGoOn;
      case kCtrlEnd:
        blank_digits_from(cursor_);
        return Step::kGoOn;
      default:
        return refuse();
    }
  }

  Step refuse() {
    beep();
    return Step::kGoOn;
  }
  Step auto_advance() const {
    return field_.has(entry_option::kAutoAdvance) ? Step::kForward : Step::kGoOn;
  }

  // Moves to a digit position in positional mode; none there: `otherwise` (beep for kGoOn).
  Step move(std::optional<std::size_t> to, Step otherwise) {
    if (!to) return otherwise == Step::kGoOn ? refuse() : otherwise;
    calculator_ = false;
    cursor_ = *to;
    return Step::kGoOn;
  }

  Step type(char c) {
    if ((c >= '0' && c <= '9') || c == ' ')
      return calculator_ ? calculator_digit(c) : positional_digit(c);
    if (c == picture_.numeric.decimal_character && is_number_kind(picture_) &&
        map_.decimal_point < picture_.width) {
      return decimal_point();
    }
    // Another literal of the picture: on past it.
    for (std::size_t i = cursor_ + 1; i < picture_.width; ++i) {
      if (picture_.positions[i].code == position_code::kLiteral &&
          picture_.positions[i].literal == c) {
        return move(map_.next_digit(i), Step::kGoOn);
      }
    }
    return refuse();
  }

  Step positional_digit(char c) {
    text_[cursor_] = c;
    if (const auto next = map_.next_digit(cursor_)) {
      cursor_ = *next;
      return Step::kGoOn;
    }
    return auto_advance();
  }

  // Calculator mode: the integer digits shift left and the digit enters at the units place.
  // A full integer part goes on in positional mode to the right, or completes with
  // auto-advance when nothing follows.
  Step calculator_digit(char c) {
    if (std::exchange(fresh_, false)) blank_digits_from(0);
    const std::vector<std::size_t>& integer = map_.integer;
    if (text_[integer.front()] != ' ') return refuse();
    for (std::size_t k = 0; k + 1 < integer.size(); ++k) text_[integer[k]] = text_[integer[k + 1]];
    text_[integer.back()] = c;
    if (text_[integer.front()] == ' ') return Step::kGoOn;
    if (const auto next = map_.next_digit(map_.units())) {
      calculator_ = false;
      cursor_ = *next;
      return Step::kGoOn;
    }
    return auto_advance();
  }

  // The decimal character: on to the first decimal, the integer digits typed so far
  // right-aligned before the point.
  Step decimal_point() {
    if (calculator_) {
      if (std::exchange(fresh_, false)) blank_digits_from(0);
    } else if (cursor_ < map_.decimal_point) {
      std::string typed;
      for (std::size_t position : map_.integer) {
        if (position < cursor_) typed += text_[position];
      }
      if (!typed.empty()) {
        typed.insert(0, map_.integer.size() - typed.size(), ' ');
        for (std::size_t k = 0; k < map_.integer.size(); ++k) text_[map_.integer[k]] = typed[k];
      }
    }
    return move(map_.next_digit(map_.decimal_point), Step::kGoOn);
  }

  Step backspace() {
    if (!calculator_) {
      const auto previous = map_.previous_digit(cursor_);
      if (!previous) return refuse();
      text_[*previous] = ' ';
      cursor_ = *previous;
      return Step::kGoOn;
    }
    const std::vector<std::size_t>& integer = map_.integer;
    for (std::size_t k = integer.size() - 1; k > 0; --k) text_[integer[k]] = text_[integer[k - 1]];
    text_[integer.front()] = ' ';
    fresh_ = false;
    return Step::kGoOn;
  }

  void blank_digits_from(std::size_t position) {
    for (std::size_t digit : map_.digits) {
      if (digit >= position) text_[digit] = ' ';
    }
  }

  void show(std::string_view text, std::uint8_t attribute) {
    show_in_field(field_, text, attribute);
    place_field_cursor(field_, static_cast<int>(cursor_),
                       calculator_ ? CursorShape::kInsert : CursorShape::kNormal);
  }

  const FieldView& field_;
  const Picture& picture_;
  const runtime::Variable& variable_;
  const DigitMap map_;
  const double entry_value_;
  const bool program_wide_;  // neither option: the field leaves its mode as insert mode
  bool start_calculator_ = false;
  std::string text_;
  std::string entry_text_;
  bool calculator_ = false;
  bool fresh_ = true;  // calculator mode: the first digit typed blanks all digits
  std::size_t cursor_ = 0;
};

}  // namespace

Leave numeric_entry(const FieldView& field, EditorKeys& keys) {
  const Picture& picture = *field.item.picture;
  const bool fits = field.column + static_cast<int>(picture.width) - 1 <= platform::kColumns;
  if (!picture.editable || !fits) return Leave::kForward;
  return NumericEditor(field).run(keys);
}

}  // namespace screen
