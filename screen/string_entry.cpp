#include "screen/string_entry.h"

#include <algorithm>
#include <string>

#include "runtime/language_block.h"
#include "screen/key_reader.h"
#include "screen/picture.h"

namespace screen {
namespace {

constexpr std::size_t kTabStop = 8;

char to_capital(char c) {
  return static_cast<char>(runtime::language_block().to_capital(static_cast<std::uint8_t>(c)));
}

// The other case of a letter of the language block's letter lists; other characters stay.
char other_case(char c) {
  const runtime::LanguageBlock& block = runtime::language_block();
  const std::string_view small = block.small_letters();
  const std::string_view capital = block.capital_letters();
  if (const std::size_t i = small.find(c); i != std::string_view::npos && i < capital.size()) {
    return capital[i];
  }
  if (const std::size_t i = capital.find(c); i != std::string_view::npos && i < small.size()) {
    return small[i];
  }
  return c;
}

bool is_blank(std::string_view text) {
  return text.find_first_not_of(' ') == text.npos;
}

// The character a key types, or 0 for a key that types none.
char typed_character(KeyCode key) {
  if (is_character(key)) return static_cast<char>(key);
  switch (key) {
    case kKeypadPlus:
      return '+';
    case kKeypadMinus:
      return '-';
    case kShiftSpace:
      return ' ';
    default:
      return '\0';
  }
}

// Insert or overwrite as the field's options say, for the time the field is entered.
class InsertModeScope {
 public:
  explicit InsertModeScope(const FieldView& field) : saved_(insert_mode()) {
    forced_ = field.has(entry_option::kOverwrite) || field.has(entry_option::kInsert);
    if (field.has(entry_option::kOverwrite)) set_insert_mode(false);
    if (field.has(entry_option::kInsert)) set_insert_mode(true);
  }
  ~InsertModeScope() {
    if (forced_) set_insert_mode(saved_);
  }
  InsertModeScope(const InsertModeScope&) = delete;
  InsertModeScope& operator=(const InsertModeScope&) = delete;

 private:
  bool saved_;
  bool forced_;
};

class StringEditor {
 public:
  explicit StringEditor(const FieldView& field)
      : field_(field),
        picture_(*field.item.picture),
        variable_(field.item.variable),
        numeric_(variable_.is_number()),
        upper_(field.has(entry_option::kUpperCase)) {
    text_ = numeric_ ? format(picture_, variable_.number()) : std::string(variable_.text());
    if (upper_) std::transform(text_.begin(), text_.end(), text_.begin(), to_capital);
    original_ = text_;
    window_ = std::clamp(static_cast<std::size_t>(std::max(field.width, 1)), std::size_t{1},
                         std::max(text_.size(), std::size_t{1}));
  }

  Leave run(EditorKeys& keys) {
    // Num Lock option (0x0800): a terminal offers no way to set the keyboard's Num Lock
    // state, and its keypad sends digits or cursor keys as the user has it, so the option
    // has nothing to switch here.
    InsertModeScope insert_scope(field_);
    Leave leave = Leave::kForward;
    for (bool editing = true; editing;) {
      show(field_.selected);
      const KeyCode key = keys.next();
      switch (on_key(key)) {
        case Step::kGoOn:
          break;
        case Step::kBackward:
          leave = Leave::kBackward;
          editing = false;
          break;
        case Step::kForward:
          editing = !leave_forward(keys);
          break;
      }
    }
    first_ = 0;
    show(field_.attribute);
    set_cursor_shape(CursorShape::kHidden);
    if (field_.text != nullptr) *field_.text = text_;
    return leave;
  }

 private:
  enum class Step { kGoOn, kForward, kBackward };

  std::size_t length() const { return text_.size(); }
  std::size_t after_last_non_blank() const {
    const std::size_t last = text_.find_last_not_of(' ');
    return last == std::string::npos ? 0 : last + 1;
  }

  // Leaving forward: false when a required field was refused and editing goes on.
  bool leave_forward(EditorKeys& keys) {
    first_ = 0;
    show(field_.selected);
    if (keys.hot_key()) return true;  // a hot key stores nothing
    if (field_.has(entry_option::kRequired) && is_blank(text_)) {
      refuse_required(field_, keys);
      return false;
    }
    if (field_.has(entry_option::kTrim)) {
      const std::size_t lead = std::min(text_.find_first_not_of(' '), length());
      text_ = text_.substr(lead) + std::string(lead, ' ');
      show(field_.selected);
    }
    if (numeric_) {
      read_back(picture_, text_, variable_);
    } else {
      variable_.set_text(text_);
    }
    return true;
  }

  Step on_key(KeyCode key) {
    if (const char c = typed_character(key)) return type(c);
    switch (key) {
      case kEnter:
      case kDown:
        return Step::kForward;
      case kEsc:
        if (text_ == original_) return Step::kBackward;
        restore();
        return Step::kGoOn;
      case kUp:
        restore();
        return Step::kBackward;
      case kRight:
        return move_right();
      case kLeft:
        if (cursor_ == 0) return refuse();
        move_to(cursor_ - 1);
        return Step::kGoOn;
      case kHome:
        move_to(cursor_ == first_ ? 0 : first_);
        return Step::kGoOn;
      case kEnd:
        end();
        return Step::kGoOn;
      case kTab:
        return tab();
      case kShiftTab:
        if (cursor_ == 0) return refuse();
        move_to((cursor_ - 1) / kTabStop * kTabStop);
        return Step::kGoOn;
      case kBackspace:
        backspace();
        return Step::kGoOn;
      case kDel:
        if (cursor_ >= length()) return refuse();
        pull_left(cursor_);
        return Step::kGoOn;
      case kKeypadStar:
        if (cursor_ >= length() || text_.back() != ' ') return refuse();
        push_right(cursor_);
        return Step::kGoOn;
      case kIns:
        set_insert_mode(!insert_mode());
        return Step::kGoOn;
      case kCtrlLeft:
        return previous_word();
      case kCtrlRight:
        return next_word();
      case kCtrlHome:
        std::fill(text_.begin(), text_.end(), ' ');
        move_to(0);
        return Step::kGoOn;
      case kCtrlEnd:
        std::fill(text_.begin() + static_cast<std::ptrdiff_t>(cursor_), text_.end(), ' ');
        return Step::kGoOn;
      case kCtrlBackslash:
        if (upper_ || cursor_ >= length()) return refuse();
        text_[cursor_] = other_case(text_[cursor_]);
        return move_right();
      default:
        return refuse();
    }
  }

  Step refuse() {
    beep();
    return Step::kGoOn;
  }

  Step type(char c) {
    if (upper_) c = to_capital(c);
    if (numeric_ && std::string_view("0123456789.-eE").find(c) == std::string_view::npos) {
      return refuse();
    }
    if (cursor_ >= length()) return refuse();
    if (insert_mode()) {
      if (text_.back() != ' ') return refuse();
      push_right(cursor_);
    }
    text_[cursor_] = c;
    return move_right();
  }

  // Right: up to just after the last position; reaching it completes with auto-advance.
  Step move_right() {
    if (cursor_ >= length()) return refuse();
    move_to(cursor_ + 1);
    if (cursor_ == length() && field_.has(entry_option::kAutoAdvance)) return Step::kForward;
    return Step::kGoOn;
  }

  void end() {
    const std::size_t last_visible = std::min(first_ + window_ - 1, length());
    const std::size_t text_end = after_last_non_blank();
    const auto distance = [this](std::size_t to) {
      return to > cursor_ ? to - cursor_ : cursor_ - to;
    };
    const bool text_end_nearer = distance(text_end) < distance(last_visible);
    move_to(cursor_ == last_visible || text_end_nearer ? text_end : last_visible);
  }

  Step tab() {
    const std::size_t next = (cursor_ / kTabStop + 1) * kTabStop;
    if (next < length()) {
      move_to(next);
      return Step::kGoOn;
    }
    if (field_.has(entry_option::kAutoAdvance)) return Step::kForward;
    if (cursor_ == length()) return refuse();
    move_to(length());
    return Step::kGoOn;
  }

  void backspace() {
    if (cursor_ == 0) return;
    if (insert_mode()) {
      pull_left(cursor_ - 1);
    } else {
      text_[cursor_ - 1] = ' ';
    }
    move_to(cursor_ - 1);
  }

  Step previous_word() {
    std::size_t p = cursor_;
    while (p > 0 && text_[p - 1] == ' ') --p;
    while (p > 0 && text_[p - 1] != ' ') --p;
    if (p == cursor_) return refuse();
    move_to(p);
    return Step::kGoOn;
  }

  Step next_word() {
    std::size_t p = cursor_;
    while (p < length() && text_[p] != ' ') ++p;
    while (p < length() && text_[p] == ' ') ++p;
    if (p == length()) p = after_last_non_blank();  // no further word: just after the text
    if (p <= cursor_) return refuse();
    move_to(p);
    return Step::kGoOn;
  }

  // Deletes the character at `at`, pulling the rest left; a blank enters at the end.
  void pull_left(std::size_t at) {
    text_.erase(at, 1);
    text_.push_back(' ');
  }
  // Inserts a blank at `at`, pushing the rest right. Pre: the last position is blank.
  void push_right(std::size_t at) {
    text_.pop_back();
    text_.insert(at, 1, ' ');
  }

  void restore() {
    text_ = original_;
    move_to(0);
  }

  // Moves the cursor and scrolls the window so that the cursor stays in it; the position just
  // after the text shows as the cell after the window's last.
  void move_to(std::size_t position) {
    cursor_ = std::min(position, length());
    if (cursor_ < first_) {
      first_ = cursor_;
    } else if (cursor_ < length() && cursor_ >= first_ + window_) {
      first_ = cursor_ - window_ + 1;
    } else if (cursor_ == length() && first_ + window_ < length()) {
      first_ = length() - window_;
    }
  }

  void show(std::uint8_t attribute) {
    show_in_field(field_, std::string_view(text_).substr(first_), attribute);
    const CursorShape shape = insert_mode() ? CursorShape::kInsert
                              : numeric_    ? CursorShape::kNumericOverwrite
                                            : CursorShape::kNormal;
    place_field_cursor(field_, static_cast<int>(cursor_ - first_), shape);
  }

  const FieldView& field_;
  const Picture& picture_;
  const runtime::Variable& variable_;
  const bool numeric_;
  const bool upper_;
  std::string text_;
  std::string original_;
  std::size_t window_ = 1;  // cells of the field, 1 up to the text's length
  std::size_t cursor_ = 0;  // 0..length(): length() is just after the last position
  std::size_t first_ = 0;   // first position shown
};

}  // namespace

Leave string_entry(const FieldView& field, EditorKeys& keys) {
  return StringEditor(field).run(keys);
}

}  // namespace screen
