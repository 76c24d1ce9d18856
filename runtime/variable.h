#pragma once
// A reference to a program variable: what a screen item shows or edits, what a report field
// prints. A variable is a fixed-length string or a number; numbers are handled as double
// whatever their storage (a byte, a 16- or 32-bit integer, a double, a packed-decimal field
// of a record buffer).

#include <cmath>
#include <concepts>
#include <functional>
#include <span>
#include <string_view>

#include "runtime/fixed_string.h"

namespace runtime {

class Variable {
 public:
  Variable() = default;  // no variable
  explicit Variable(std::span<char> text) : text_(text), kind_(Kind::kString) {}
  template <std::size_t N>
  explicit Variable(FixedString<N>& text) : Variable(std::span<char>(text.span())) {}
  explicit Variable(double& number)
      : get_([&number] { return number; }),
        set_([&number](double value) { number = value; }),
        kind_(Kind::kNumber) {}
  template <std::integral T>
  explicit Variable(T& number)
      : get_([&number] { return static_cast<double>(number); }),
        set_([&number](double value) { number = static_cast<T>(std::llround(value)); }),
        kind_(Kind::kNumber) {}
  // A number kept in some other form, e.g. a packed-decimal field of a record buffer.
  Variable(std::function<double()> get, std::function<void(double)> set)
      : get_(std::move(get)), set_(std::move(set)), kind_(Kind::kNumber) {}

  bool empty() const { return kind_ == Kind::kNone; }
  bool is_string() const { return kind_ == Kind::kString; }
  bool is_number() const { return kind_ == Kind::kNumber; }

  // Strings. Pre: is_string().
  std::string_view text() const { return {text_.data(), text_.size()}; }
  std::size_t length() const { return text_.size(); }
  void set_text(std::string_view value) const { assign_padded(text_, value); }

  // Numbers. Pre: is_number().
  double number() const { return get_(); }
  void set_number(double value) const { set_(value); }

 private:
  enum class Kind { kNone, kString, kNumber };
  std::span<char> text_;
  std::function<double()> get_;
  std::function<void(double)> set_;
  Kind kind_ = Kind::kNone;
};

}  // namespace runtime
