#pragma once
// Pictures: the display and entry format of a value. A picture turns a number, a date (a
// standard date day number), a time (a standard time) or a text into text of exactly the
// picture's width, and turns typed text back into a value.
//
// A picture is written as a kind, a template and a few options, and built at compile time:
//
//   constexpr screen::Picture kFrequency =
//       screen::make_picture(screen::PictureKind::kNumeric, "zz9.9999", {.floating = true});
//   screen::format(kFrequency, 146.52);           // "146.5200"
//   screen::read_number(kFrequency, "  0.5000");  // 0.5
//
// Template characters, by kind (every other character is a literal, shown unchanged):
//   all but string  'z' a digit shown as a blank when it is a leading zero, '9' a digit
//   numeric         the decimal character (options, '.' by default) the decimal point;
//                   '-' or '(' first: the leading sign position; '-' or ')' last: the
//                   trailing sign position; in a floating picture, the literals between the
//                   leading sign and the first digit are a currency text that floats with the
//                   number; ',' (or '.' when the decimal character is ',') between integer
//                   digits groups them
//   scientific      as numeric, then 'E', then the exponent sign position ('+' or '-'), then
//                   the exponent's digits
//   date            the digits of the format's numbers (see format_date in picture.cpp);
//                   formats 3 and 4 write the month name at the start, 7 and 8 at the fourth
//                   position, over blanks the template holds for it
//   time            'X' the time marker (its literal after it holds the 'M')
//   pattern         digits and literals
// A string picture is only a width: string_picture(width).

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "runtime/variable.h"

namespace screen {

inline constexpr std::size_t kMaxPictureWidth = 255;

enum class PictureKind : std::uint8_t { kNumeric, kScientific, kDate, kTime, kPattern, kString };

// Position codes of the picture record.
namespace position_code {
inline constexpr std::uint8_t kLeadingSign = 1;
inline constexpr std::uint8_t kLiteral = 2;
inline constexpr std::uint8_t kExponentMark = 4;  // the 'E' of a scientific picture
inline constexpr std::uint8_t kExponentSign = 5;
inline constexpr std::uint8_t kDecimalPoint = 6;
inline constexpr std::uint8_t kDigit = 7;
inline constexpr std::uint8_t kTrailingSign = 8;
inline constexpr std::uint8_t kTimeMarker = 11;
}  // namespace position_code

// Flags of a digit position.
namespace position_flag {
inline constexpr std::uint8_t kLastOfRun = 0x10;       // units digit, last decimal, ...
inline constexpr std::uint8_t kBlankIfLeading = 0x20;  // a leading zero shows as a blank
}  // namespace position_flag

// Layout flags of a numeric picture.
namespace layout_flag {
inline constexpr std::uint8_t kFloating = 0x08;
inline constexpr std::uint8_t kCurrencyFloats = 0x10;  // its length in the low 3 bits
inline constexpr std::uint8_t kLeadingSign = 0x20;
inline constexpr std::uint8_t kTrailingSign = 0x40;
inline constexpr std::uint8_t kGrouping = 0x80;
}  // namespace layout_flag

struct PicturePosition {
  char literal = ' ';
  std::uint8_t code = position_code::kLiteral;
  std::uint8_t flags = 0;
  constexpr bool is_digit() const { return code == position_code::kDigit; }
};

// Positions are 0-based indices into the text; "none" is the width.
struct NumericLayout {
  std::size_t units_position = 0;  // where calculator entry starts
  std::size_t first_digit = 0;
  std::size_t last_digit = 0;
  std::size_t digits = 0;
  std::size_t integer_digits = 0;
  std::size_t decimals = 0;
  std::size_t decimal_point = 0;  // the width when there is none
  char decimal_character = '.';
  char leading_sign = ' ';
  std::size_t leading_sign_position = 0;
  char trailing_sign = ' ';
  std::size_t trailing_sign_position = 0;
  std::array<char, 7> currency{};  // a floating currency text, `currency_length` long
  std::size_t currency_length = 0;
  std::uint8_t flags = 0;  // layout_flag
};

struct PictureOptions {
  bool editable = true;
  bool blank_when_zero = false;
  bool floating = false;         // numeric: right-aligned in the digit positions
  char decimal_character = '.';  // numeric and scientific
  int format = 0;                // date 1..12, time 1..4
};

struct Picture {
  PictureKind kind = PictureKind::kString;
  std::size_t width = 0;
  bool editable = true;
  bool blank_when_zero = false;
  std::array<PicturePosition, kMaxPictureWidth> positions{};
  NumericLayout numeric;           // numeric and scientific
  int date_format = 0;             // 1..12
  char date_separator = ' ';       // the literal after the day
  int time_format = 0;             // 1..4
  std::size_t pattern_digits = 0;  // pattern, date and time: count of digit positions
};

// Builds a picture from its template. A template that does not fit its kind (no digits, a
// format number out of range, wider than 255) is a programming error: std::invalid_argument,
// which stops compilation when the picture is constexpr.
constexpr Picture make_picture(PictureKind kind, std::string_view layout,
                               PictureOptions options = {});
constexpr Picture string_picture(std::size_t width);

// Text of exactly the picture's width. A number through a string picture is its plain
// decimal text; a text through any picture is that text, cut or padded to the width (the
// program assigns typed text to a pictured field to show it as typed).
std::string format(const Picture& picture, double value);
std::string format(const Picture& picture, std::string_view text);
std::string format(const Picture& picture, const runtime::Variable& value);
// A number's plain decimal text, the shortest that reads back as the same number ("146.52",
// "-3", "1e+20"); empty for infinities and NaN. What a string picture shows of a number.
std::string number_text(double value);

// Reads typed or shown text back: a number for numeric, scientific and pattern pictures,
// a standard date or time (0 when invalid) for date and time pictures. A string picture
// reads the text as a number.
double read_number(const Picture& picture, std::string_view text);
// Reads into a variable of either type: a string variable receives the text itself.
void read_back(const Picture& picture, std::string_view text, const runtime::Variable& into);

// ---------------------------------------------------------------------------------------
// Building, inline so that pictures can be constants.

namespace picture_detail {

constexpr void require(bool condition, const char* what) {
  if (!condition) throw std::invalid_argument(what);
}

constexpr bool is_grouping(char c, char decimal_character) {
  return c == (decimal_character == ',' ? '.' : ',');
}

// Marks the last digit of each run of digit positions.
constexpr void mark_runs(Picture& p) {
  for (std::size_t i = 0; i < p.width; ++i) {
    if (p.positions[i].is_digit() && (i + 1 == p.width || !p.positions[i + 1].is_digit())) {
      p.positions[i].flags |= position_flag::kLastOfRun;
    }
  }
}

constexpr void build_numeric(Picture& p, std::string_view layout, const PictureOptions& o) {
  using namespace position_code;
  NumericLayout& n = p.numeric;
  n.decimal_character = o.decimal_character;
  n.decimal_point = p.width;
  std::size_t end = p.width;  // mantissa end: the exponent mark of a scientific picture
  if (p.kind == PictureKind::kScientific) {
    end = layout.find('E');
    require(end != std::string_view::npos && end + 2 < p.width, "scientific picture needs E");
    p.positions[end].code = kExponentMark;
    require(layout[end + 1] == '+' || layout[end + 1] == '-', "exponent sign expected");
    p.positions[end + 1].code = kExponentSign;
    for (std::size_t i = end + 2; i < p.width; ++i) {
      require(layout[i] == '9' || layout[i] == 'z', "exponent digits expected");
      p.positions[i].code = kDigit;
    }
  }
  if (layout[0] == '-' || layout[0] == '(') {
    p.positions[0].code = kLeadingSign;
    n.leading_sign = layout[0];
    n.leading_sign_position = 0;
    n.flags |= layout_flag::kLeadingSign;
  }
  if (end == p.width && end > 1 && (layout[end - 1] == '-' || layout[end - 1] == ')')) {
    p.positions[end - 1].code = kTrailingSign;
    n.trailing_sign = layout[end - 1];
    n.trailing_sign_position = end - 1;
    n.flags |= layout_flag::kTrailingSign;
  }
  bool seen_digit = false;
  for (std::size_t i = 0; i < end; ++i) {
    PicturePosition& pos = p.positions[i];
    if (pos.code != kLiteral) continue;
    const char c = layout[i];
    if (c == '9' || c == 'z') {
      pos.code = kDigit;
      if (c == 'z') pos.flags |= position_flag::kBlankIfLeading;
      if (!seen_digit) n.first_digit = i;
      seen_digit = true;
      n.last_digit = i;
      ++n.digits;
      if (n.decimal_point == p.width) {
        ++n.integer_digits;
      } else {
        ++n.decimals;
      }
    } else if (c == o.decimal_character && n.decimal_point == p.width) {
      pos.code = kDecimalPoint;
      n.decimal_point = i;
    } else if (is_grouping(c, o.decimal_character) && seen_digit && n.decimal_point == p.width) {
      n.flags |= layout_flag::kGrouping;
    } else if (!seen_digit && o.floating && n.currency_length < n.currency.size()) {
      n.currency[n.currency_length++] = c;
    }
  }
  require(n.digits > 0, "numeric picture needs digits");
  n.units_position = n.integer_digits > 0 ? n.first_digit : n.decimal_point;
  for (std::size_t i = 0; i < end && n.integer_digits > 0; ++i) {
    if (p.positions[i].is_digit() && i < n.decimal_point) n.units_position = i;
  }
  if (o.floating) n.flags |= layout_flag::kFloating;
  if (n.currency_length > 0) {
    n.flags |= static_cast<std::uint8_t>(layout_flag::kCurrencyFloats | n.currency_length);
  }
}

constexpr void build_digits(Picture& p, std::string_view layout) {
  for (std::size_t i = 0; i < p.width; ++i) {
    if (layout[i] == '9' || layout[i] == 'z') {
      p.positions[i].code = position_code::kDigit;
      if (layout[i] == 'z') p.positions[i].flags |= position_flag::kBlankIfLeading;
      ++p.pattern_digits;
    } else if (p.kind == PictureKind::kTime && layout[i] == 'X') {
      p.positions[i].code = position_code::kTimeMarker;
    }
  }
  require(p.pattern_digits > 0, "picture needs digits");
}

}  // namespace picture_detail

constexpr Picture make_picture(PictureKind kind, std::string_view layout, PictureOptions options) {
  using namespace picture_detail;
  require(!layout.empty() && layout.size() <= kMaxPictureWidth, "picture width 1..255");
  require(kind != PictureKind::kString, "string pictures are only a width");
  Picture p;
  p.kind = kind;
  p.width = layout.size();
  p.editable = options.editable;
  p.blank_when_zero = options.blank_when_zero;
  for (std::size_t i = 0; i < p.width; ++i) p.positions[i].literal = layout[i];
  switch (kind) {
    case PictureKind::kNumeric:
    case PictureKind::kScientific:
      build_numeric(p, layout, options);
      break;
    case PictureKind::kDate:
      require(options.format >= 1 && options.format <= 12, "date format 1..12");
      p.date_format = options.format;
      build_digits(p, layout);
      for (std::size_t i = layout.find_first_of("9z"); i < p.width; ++i) {
        if (!p.positions[i].is_digit()) {
          p.date_separator = layout[i];
          break;
        }
      }
      break;
    case PictureKind::kTime:
      require(options.format >= 1 && options.format <= 4, "time format 1..4");
      p.time_format = options.format;
      build_digits(p, layout);
      break;
    case PictureKind::kPattern:
      build_digits(p, layout);
      break;
    case PictureKind::kString:
      break;
  }
  mark_runs(p);
  return p;
}

constexpr Picture string_picture(std::size_t width) {
  picture_detail::require(width >= 1 && width <= kMaxPictureWidth, "picture width 1..255");
  Picture p;
  p.kind = PictureKind::kString;
  p.width = width;
  return p;
}

}  // namespace screen
