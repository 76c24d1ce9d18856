/*
 * Converts values to the fixed-width text of a picture and reads such text back. format() picks a
 * routine by picture kind; most start from the picture's literals and lay decimal digits over the
 * digit positions, whole numbers from the right. A number too large for a numeric, scientific or
 * pattern picture becomes stars, while a value that is no date or time becomes blanks.
 * read_number() goes the other way, mostly by position code rather than by the character found,
 * and yields 0 when no number can be read. Month names, the AM and PM marks and capital letters
 * come from the runtime's language block.
 */
#include "screen/picture.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <vector>

#include "runtime/language_block.h"
#include "screen/standard_date.h"

namespace screen {
namespace {

using position_code::kDecimalPoint;
using position_code::kDigit;
using position_code::kExponentMark;
using position_code::kExponentSign;
using position_code::kLeadingSign;
using position_code::kTimeMarker;
using position_code::kTrailingSign;

// A plain range test: unlike std::isdigit it is defined for negative char values and does not
// depend on the locale.
bool is_digit_char(char c) {
  return c >= '0' && c <= '9';
}

// The base text of most formats: digits, signs and names are then written over it, and what they
// leave untouched stays literal.
std::string literals(const Picture& p) {
  std::string text(p.width, ' ');
  for (std::size_t i = 0; i < p.width; ++i) text[i] = p.positions[i].literal;
  return text;
}

std::string blanks(const Picture& p) {
  return std::string(p.width, ' ');
}
// Fills the field when a number cannot be shown in it, so a cut-off number is never taken for the
// real one.
std::string stars(const Picture& p) {
  return std::string(p.width, '*');
}

// ---- decimal digits -------------------------------------------------------------------

// The magnitude of a number as decimal digits: integer part without leading zeros, and the
// fraction.
struct Digits {
  bool negative = false;
  std::string integer;
  std::string fraction;
  // Empty strings count as zero too, which matters because decimal_digits strips the integer part
  // of 0.5 to nothing.
  bool zero() const {
    auto all_zero = [](const std::string& s) {
      return std::all_of(s.begin(), s.end(), [](char c) { return c == '0'; });
    };
    return all_zero(integer) && all_zero(fraction);
  }
};

// Adds one to the last digit of `digits`, carrying leftwards; true when it carries out.
bool increment(std::string& digits) {
  // An empty string falls straight through and reports a carry. That is how rounding to no
  // decimals reaches the integer part: 9.5 has no fraction digits left, so the 9 becomes 10.
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  return true;
}

// The decimal text of `value` (its shortest exact form), rounded half away from zero to
// `decimals` places. Pre: value is finite.
Digits decimal_digits(double value, std::size_t decimals) {
  std::array<char, 512> buffer{};  // room for the longest fixed form of a double
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
  std::string_view text(buffer.data(), error == std::errc{} ? end - buffer.data() : 0);
  Digits d;
  if (!text.empty() && text.front() == '-') {
    d.negative = true;
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  d.integer = std::string(text.substr(0, point));
  if (point != std::string_view::npos) d.fraction = std::string(text.substr(point + 1));
  // Looks at the first dropped digit, so it must run before the resize cuts that digit off.
  // Working on the shortest decimal text rather than the binary value makes 1.005 round to 1.01 at
  // two decimals, although the stored double lies slightly below 1.005.
  const bool round_up = d.fraction.size() > decimals && d.fraction[decimals] >= '5';
  d.fraction.resize(decimals, '0');
  // The carry runs from the fraction into the integer part and may add a digit: 999.99996 at four
  // decimals becomes 1000.0000. Callers therefore check the digit count after this call, not
  // before.
  if (round_up && increment(d.fraction) && increment(d.integer)) d.integer.insert(0, "1");
  // For a string of zeros find_first_not_of gives npos, and min turns that into erasing the whole
  // string. A zero integer part is thus empty, not "0".
  d.integer.erase(0, std::min(d.integer.find_first_not_of('0'), d.integer.size()));
  // Tested after rounding, so -0.001 at two decimals does not show as a negative zero.
  if (d.zero()) d.negative = false;
  return d;
}

// ---- numeric and scientific -----------------------------------------------------------

bool is_grouping_position(const Picture& p, std::size_t i) {
  // Requiring i to lie beyond the first digit also keeps the text[i - 1] in lay_number within the
  // string.
  return p.positions[i].code == position_code::kLiteral && i > p.numeric.first_digit &&
         i < p.numeric.decimal_point &&
         picture_detail::is_grouping(p.positions[i].literal, p.numeric.decimal_character);
}

// Lays a number into the positions before `end` (the width, or a scientific picture's 'E').
// Pre: d.integer has no more digits than the picture's integer positions.
void lay_number(const Picture& p, const Digits& d, std::size_t end, std::string& text) {
  const NumericLayout& n = p.numeric;
  const bool floating = (n.flags & layout_flag::kFloating) != 0;
  // Puts back the zero that decimal_digits stripped, so 0.5 shows as 0.5 rather than .5 when the
  // picture has integer positions.
  const std::string integer = d.integer.empty() && n.integer_digits > 0 ? "0" : d.integer;
  const std::size_t integer_end = std::min(n.decimal_point, end);
  std::size_t first_shown = integer_end;
  std::size_t placed = 0;
  // Runs from the units position leftwards, stepping over separators: 1234 in "z,zz9" places 4, 3
  // and 2, passes the comma and places 1. first_shown ends at the leftmost digit placed, or at
  // integer_end when there is none.
  for (std::size_t i = integer_end; i-- > 0;) {
    if (!p.positions[i].is_digit()) continue;
    if (placed < integer.size()) {
      text[i] = integer[integer.size() - 1 - placed++];
      first_shown = i;
    } else {
      const bool blank = floating || (p.positions[i].flags & position_flag::kBlankIfLeading);
      text[i] = blank ? ' ' : '0';
    }
  }
  std::size_t decimal = 0;
  // Decimals run left to right from the point. Positions beyond the fraction's digits become 0.
  for (std::size_t i = integer_end; i < end; ++i) {
    if (p.positions[i].code == kDecimalPoint) text[i] = n.decimal_character;
    if (p.positions[i].is_digit())
      text[i] = decimal < d.fraction.size() ? d.fraction[decimal++] : '0';
  }
  // A grouping separator left of the number's first digit shows as a blank.
  for (std::size_t i = 0; i < integer_end; ++i) {
    // Needs the digit loop above to have blanked the unused positions already. With 12 in "z,zz9"
    // the first position is blank, so the comma goes too.
    if (is_grouping_position(p, i) && text[i - 1] == ' ') text[i] = ' ';
  }
  const bool leading_sign = (n.flags & layout_flag::kLeadingSign) != 0;
  // A fixed sign keeps its own position and is blank for a positive number. In a floating picture
  // the fill below wipes it and the prefix sets it again next to the number.
  if (leading_sign) text[n.leading_sign_position] = d.negative ? n.leading_sign : ' ';
  if (n.flags & layout_flag::kTrailingSign) {
    text[n.trailing_sign_position] = d.negative ? n.trailing_sign : ' ';
  }
  // Sign and currency move up against the first digit: -5 in a floating "-zz9" has its digit at
  // index 3, so the sign lands at index 2, "  -5". A prefix longer than the room loses its left
  // end.
  if (floating) {
    std::fill_n(text.begin(), first_shown, ' ');
    std::string prefix = d.negative && leading_sign ? std::string(1, n.leading_sign) : "";
    prefix.append(n.currency.data(), n.currency_length);
    const std::size_t fits = std::min(prefix.size(), first_shown);
    std::copy(prefix.end() - static_cast<std::ptrdiff_t>(fits), prefix.end(),
              text.begin() + static_cast<std::ptrdiff_t>(first_shown - fits));
  }
}

std::string format_numeric(const Picture& p, double value) {
  if (!std::isfinite(value)) return stars(p);
  const Digits d = decimal_digits(value, p.numeric.decimals);
  if (p.blank_when_zero && d.zero()) return blanks(p);
  // Upholds the precondition of lay_number, which would otherwise drop the high digits without
  // notice.
  if (d.integer.size() > p.numeric.integer_digits) return stars(p);
  std::string text = literals(p);
  lay_number(p, d, p.width, text);
  return text;
}

// Mantissa and exponent: the mantissa has as many integer digits as the picture (its first
// one not zero), or none and a first decimal that is not zero.
std::string format_scientific(const Picture& p, double value) {
  if (!std::isfinite(value)) return stars(p);
  const NumericLayout& n = p.numeric;
  // Relies on the picture having an exponent mark; the search has no other bound.
  std::size_t mark = 0;
  while (p.positions[mark].code != kExponentMark) ++mark;
  const std::size_t significant = n.integer_digits + n.decimals;
  Digits d;
  int exponent = 0;
  if (value != 0) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::scientific);
    std::string_view text(buffer.data(), result.ptr - buffer.data());
    d.negative = text.front() == '-';
    if (d.negative) text.remove_prefix(1);
    const std::size_t e = text.find('e');
    std::string digits;
    for (const char c : text.substr(0, e)) {
      if (is_digit_char(c)) digits += c;
    }
    std::string_view exponent_text = text.substr(e + 1);
    // from_chars accepts a minus but no plus, so the plus that to_chars writes must go first.
    if (exponent_text.front() == '+') exponent_text.remove_prefix(1);
    int leading = 0;  // the exponent of the first digit
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), leading);
    const bool round_up = digits.size() > significant && digits[significant] >= '5';
    digits.resize(significant, '0');
    // A carry out of the top means all digits were nines. 9.996 at three significant digits goes
    // from 999 to 000 with a carry, then to 100 with the exponent one higher, which keeps the
    // digit count.
    if (round_up && increment(digits)) {
      digits.insert(0, "1");
      digits.pop_back();
      ++leading;
    }
    // Moves the point from behind the first digit to behind the picture's integer digits. 12345
    // has leading 4: with one integer digit the exponent is 4, with two it is 3, and with none it
    // is 5.
    exponent = leading + 1 - static_cast<int>(n.integer_digits);
    d.integer = digits.substr(0, n.integer_digits);
    d.fraction = digits.substr(n.integer_digits);
    d.integer.erase(0, std::min(d.integer.find_first_not_of('0'), d.integer.size()));
  }
  if (p.blank_when_zero && d.zero()) return blanks(p);
  std::string text = literals(p);
  lay_number(p, d, mark, text);
  text[mark] = 'E';
  text[mark + 1] = exponent < 0 ? '-' : '+';
  std::string exponent_digits = std::to_string(std::abs(exponent));
  // What is left after the 'E' and the exponent's sign. A longer exponent gives stars; a shorter
  // one is padded with zeros.
  const std::size_t room = p.width - mark - 2;
  if (exponent_digits.size() > room) return stars(p);
  exponent_digits.insert(0, room - exponent_digits.size(), '0');
  std::copy(exponent_digits.begin(), exponent_digits.end(),
            text.begin() + static_cast<std::ptrdiff_t>(mark + 2));
  return text;
}

// ---- digit strings: pattern, date, time ---------------------------------------------

// Lays `digits` into the digit positions from the right; true for each position it filled.
std::vector<bool> lay_digits(const Picture& p, std::string_view digits, std::string& text) {
  std::vector<bool> filled(p.width, false);
  std::size_t next = digits.size();
  for (std::size_t i = p.width; i-- > 0;) {
    if (!p.positions[i].is_digit()) continue;
    if (next > 0) {
      text[i] = digits[--next];
      filled[i] = true;
    } else {
      // Only a provisional blank. format_pattern and format_time use the returned flags to turn
      // some of these into zeros; format_date keeps them.
      text[i] = ' ';
    }
  }
  return filled;
}

std::string format_pattern(const Picture& p, double value) {
  if (!std::isfinite(value)) return stars(p);
  const Digits d = decimal_digits(value, 0);
  if (d.integer.size() > p.pattern_digits) return stars(p);
  if (p.blank_when_zero && d.zero()) return blanks(p);
  std::string text = literals(p);
  const std::vector<bool> filled = lay_digits(p, d.integer, text);
  for (std::size_t i = 0; i < p.width; ++i) {
    // For a value of zero d.integer is empty, so every digit position comes through here and its
    // flag alone decides between blank and 0.
    if (p.positions[i].is_digit() && !filled[i]) {
      text[i] = (p.positions[i].flags & position_flag::kBlankIfLeading) ? ' ' : '0';
    }
  }
  return text;
}

// The numbers of each date format, in their order, and where its month name goes.
enum class DatePart { kDay, kMonth, kShortYear, kLongYear };
struct DateFormat {
  std::array<DatePart, 3> parts;
  std::size_t count;
  bool short_name;      // the abbreviation, else the full name
  std::size_t name_at;  // position of the month name, or kNoName
};
// A picture position is always below the maximum width, so this value cannot be a real name
// position.
constexpr std::size_t kNoName = kMaxPictureWidth;

// Indexed by date_format - 1, so the order of the rows is the format number. Formatting and
// reading share the table, which keeps both in the same digit order.
constexpr std::array<DateFormat, 12> kDateFormats{{
    // Digits, in order                                          count  name
    {{DatePart::kMonth, DatePart::kDay, DatePart::kShortYear}, 3, true, kNoName},  // 1
    {{DatePart::kMonth, DatePart::kDay, DatePart::kLongYear}, 3, true, kNoName},   // 2
    {{DatePart::kDay, DatePart::kLongYear}, 2, true, 0},                           // 3
    {{DatePart::kDay, DatePart::kLongYear}, 2, false, 0},                          // 4
    {{DatePart::kDay, DatePart::kMonth, DatePart::kShortYear}, 3, true, kNoName},  // 5
    {{DatePart::kDay, DatePart::kMonth, DatePart::kLongYear}, 3, true, kNoName},   // 6
    {{DatePart::kDay, DatePart::kShortYear}, 2, true, 3},                          // 7
    {{DatePart::kDay, DatePart::kLongYear}, 2, true, 3},                           // 8
    {{DatePart::kShortYear, DatePart::kMonth, DatePart::kDay}, 3, true, kNoName},  // 9
    {{DatePart::kLongYear, DatePart::kMonth, DatePart::kDay}, 3, true, kNoName},   // 10
    {{DatePart::kShortYear, DatePart::kMonth, DatePart::kDay}, 3, true, kNoName},  // 11
    {{DatePart::kLongYear, DatePart::kMonth, DatePart::kDay}, 3, true, kNoName},   // 12
}};

constexpr std::size_t digits_of(DatePart part) {
  return part == DatePart::kLongYear ? 4 : 2;
}

// Numbers joined into one digit string: the first without leading zeros (unless
// `pad_first`), the others with.
std::string join_numbers(std::span<const int> numbers, std::span<const std::size_t> widths,
                         bool pad_first) {
  // The numbers 3, 7 and 91 with widths of 2 give "30791". Laid from the right, 91 and 07 fill
  // their positions and the 3 leaves a blank before it. Without the zero in 07 the digits would
  // slide into the wrong positions.
  std::string digits;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    std::string number = std::to_string(numbers[i]);
    if ((i > 0 || pad_first) && number.size() < widths[i]) {
      number.insert(0, widths[i] - number.size(), '0');
    }
    digits += number;
  }
  return digits;
}

// Month-name formats 4 closes up: "October 5, 1991", left-justified.
std::string close_up_long_date(const Picture& p, std::string_view name, const std::string& text) {
  // Finds the day as the first run of digit positions: day_end is its last position, and day_start
  // then walks back to its first. The picture must have a position flagged as the end of a run.
  std::size_t day_end = 0;
  while (!(p.positions[day_end].flags & position_flag::kLastOfRun)) ++day_end;
  std::size_t day_start = day_end;
  while (day_start > 0 && p.positions[day_start - 1].is_digit()) --day_start;
  const std::string_view laid(text);
  std::string day(laid.substr(day_start, day_end + 1 - day_start));
  day.erase(0, day.find_first_not_of(' '));
  std::string rest(laid.substr(day_end + 1));
  // With a blank separator the blanks before the year collapse to one, as in "October 5 1991".
  // Otherwise the picture's own separator text is kept.
  if (p.date_separator == ' ')
    rest = " " + rest.substr(std::min(rest.find_first_not_of(' '), rest.size()));
  std::string closed = std::string(runtime::trim_right(name)) + " " + day + rest;
  // Pads the closed-up text back to the picture's width, or cuts it there.
  closed.resize(p.width, ' ');
  return closed;
}

std::string format_date(const Picture& p, double value) {
  if (!std::isfinite(value)) return blanks(p);
  const auto date = calendar_date(std::llround(value));
  if (!date) return blanks(p);
  const DateFormat& format = kDateFormats[static_cast<std::size_t>(p.date_format - 1)];
  std::array<int, 3> numbers{};
  std::array<std::size_t, 3> widths{};
  for (std::size_t i = 0; i < format.count; ++i) {
    const DatePart part = format.parts[i];
    numbers[i] = part == DatePart::kDay         ? date->day
                 : part == DatePart::kMonth     ? date->month
                 : part == DatePart::kShortYear ? date->year % 100
                                                : date->year;
    widths[i] = digits_of(part);
  }
  std::string text = literals(p);
  // A leading two-digit year is padded, so year 5 starts with "05", while a leading day or month
  // of 5 keeps a blank before it.
  const bool short_year_first = format.parts[0] == DatePart::kShortYear;  // keeps its zero
  lay_digits(p,
             join_numbers(std::span(numbers).first(format.count),
                          std::span(widths).first(format.count), short_year_first),
             text);
  if (format.name_at == kNoName) return text;
  const runtime::LanguageBlock& block = runtime::language_block();
  const std::string_view name =
      format.short_name ? block.short_month(date->month) : block.long_month(date->month);
  // Format 4 moves the day and year to follow the name, so it cannot use the fixed name position
  // below.
  if (p.date_format == 4) return close_up_long_date(p, name, text);
  // Written after the digits and clipped at the picture's width, whatever the length of the name
  // in the language block.
  for (std::size_t i = 0; i < name.size() && format.name_at + i < p.width; ++i) {
    text[format.name_at + i] = name[i];
  }
  return text;
}

std::string format_time(const Picture& p, double value) {
  if (!std::isfinite(value)) return blanks(p);
  const auto time = clock_time(std::llround(value));
  if (!time) return blanks(p);
  int hour = time->hour;
  std::vector<int> numbers;
  char marker = ' ';
  if (p.time_format == 3) {
    const runtime::LanguageBlock& block = runtime::language_block();
    // The mark must be chosen before the hour is folded to 12-hour form: 13 becomes 1 PM, 0
    // becomes 12 AM and 12 stays 12 PM.
    const std::string_view text = hour < 12 ? block.am() : block.pm();
    marker = text.empty() ? ' ' : text.front();
    if (hour >= 12) hour -= 12;
    if (hour == 0) hour = 12;
    numbers = {hour, time->minute};
  } else if (p.time_format == 4) {
    // Midnight shows as hour 24 because read_time takes all zeros for no time at all. Writing 24
    // lets midnight survive being read back.
    if (hour == 0 && time->minute == 0 && time->second == 0) hour = 24;
    numbers = {hour, time->minute, time->second};
  } else {
    if (hour == 0 && time->minute == 0) hour = 24;
    numbers = {hour, time->minute};
  }
  const std::vector<std::size_t> widths(numbers.size(), 2);
  std::string text = literals(p);
  const std::vector<bool> filled = lay_digits(p, join_numbers(numbers, widths, false), text);
  bool first = true;
  for (std::size_t i = 0; i < p.width; ++i) {
    if (p.positions[i].code == kTimeMarker) text[i] = marker;
    if (!p.positions[i].is_digit()) continue;
    // At 9:05 the digits are "905", so the first position is unfilled: it stays blank, except in
    // format 2, which shows 09. Later positions never stay blank.
    if (!filled[i] && (!first || p.time_format == 2)) text[i] = '0';
    first = false;
  }
  return text;
}

// ---- reading back --------------------------------------------------------------------

char char_at(std::string_view text, std::size_t i) {
  // Text shorter than the picture reads as if padded with blanks, so the readers need no length
  // checks of their own.
  return i < text.size() ? text[i] : ' ';
}

double plain_number(std::string_view text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return 0;
  text.remove_prefix(start);
  double value = 0;
  const bool plus = text.front() == '+';
  // from_chars takes neither leading blanks nor a plus, hence the trimming. It stops at the first
  // character that does not belong, so "12 x" gives 12; no number or one out of range gives 0.
  const auto result =
      std::from_chars(text.data() + (plus ? 1 : 0), text.data() + text.size(), value);
  return result.ec == std::errc{} && std::isfinite(value) ? value : 0;
}

double read_numeric(const Picture& p, std::string_view text) {
  std::string plain;
  bool negative = false;
  bool in_exponent = false;
  for (std::size_t i = 0; i < p.width; ++i) {
    const char c = char_at(text, i);
    const std::uint8_t code = p.positions[i].code;
    // A floating sign may sit in a digit position, so the sign is looked for there too, and an
    // opening parenthesis also means negative. "  -5" under "-zz9" gives the digits "05" and the
    // negative flag, so -5.
    if ((c == '-' || c == '(') &&
        (code == kDigit || code == kLeadingSign || code == kTrailingSign)) {
      if (!in_exponent) negative = true;
      continue;
    }
    if (code == kDigit) {
      if (is_digit_char(c)) plain += c;
      // A blank digit position keeps its place value: "14 " in three integer positions reads as
      // 140. Other characters in a digit position, such as a floating currency sign or a star, are
      // dropped.
      if (c == ' ') plain += '0';
    } else if (code == kDecimalPoint) {
      if (plain.empty()) plain += '0';
      plain += '.';
    } else if (code == kExponentMark) {
      // An exponent needs a digit before it to be parsed, so an empty mantissa becomes 0.
      if (plain.empty()) plain += '0';
      plain += 'E';
      in_exponent = true;
    } else if (code == kExponentSign && c == '-') {
      plain += '-';
    }
  }
  const double value = plain_number(plain);
  return negative ? -value : value;
}

// The characters of the digit positions, in order.
std::string digit_characters(const Picture& p, std::string_view text) {
  std::string digits;
  for (std::size_t i = 0; i < p.width; ++i) {
    if (p.positions[i].is_digit()) digits += char_at(text, i);
  }
  return digits;
}

// A number of blanks and digits; nothing when another character is in it.
std::optional<int> small_number(std::string_view text) {
  int value = 0;
  for (const char c : text) {
    // Blanks are skipped, not read as zeros: "5 " is 5 here, while read_numeric would make it 50.
    // An all-blank part is 0.
    if (c == ' ') continue;
    if (!is_digit_char(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Splits the digits into numbers of the given widths, counted from the right; the first
// number takes what is left.
std::optional<std::vector<int>> read_numbers(std::string_view digits,
                                             std::span<const std::size_t> widths) {
  std::vector<int> numbers(widths.size());
  std::size_t end = digits.size();
  for (std::size_t i = widths.size(); i-- > 0;) {
    // Mirrors join_numbers and lay_digits: " 30791" with widths of 2 splits from the right into
    // 91, 07 and " 3". When the digits run out, the part is empty and counts as 0.
    const std::size_t start = i == 0 ? 0 : end - std::min(end, widths[i]);
    const auto number = small_number(digits.substr(start, end - start));
    if (!number) return std::nullopt;
    numbers[i] = *number;
    end = start;
  }
  return numbers;
}

std::string capitals(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    // The cast keeps letters above 127 from reaching the table as negative numbers where char is
    // signed.
    c = static_cast<char>(runtime::language_block().to_capital(static_cast<std::uint8_t>(c)));
  }
  return result;
}

// The month whose short or long name `word` is (ignoring case), or 0.
int month_named(std::string_view word) {
  const std::string wanted = capitals(runtime::trim_right(word));
  const runtime::LanguageBlock& block = runtime::language_block();
  for (int month = 1; month <= 12; ++month) {
    // The test for an empty word stops a blank month from matching a blank name in the language
    // block.
    if (!wanted.empty() && (wanted == capitals(block.short_month(month)) ||
                            wanted == capitals(runtime::trim_right(block.long_month(month))))) {
      return month;
    }
  }
  return 0;
}

// The closed-up long date: month name, day, year, read as words and digit runs.
std::int32_t read_long_date(std::string_view text) {
  const std::size_t name_start = text.find_first_not_of(' ');
  if (name_start == std::string_view::npos) return 0;
  // With no blank after the name this is npos: substr then takes the rest as the name, the loop
  // below does not run, and the count check returns 0.
  const std::size_t name_end = text.find(' ', name_start);
  const int month = month_named(text.substr(name_start, name_end - name_start));
  std::vector<int> numbers;
  for (std::size_t i = name_end; i < text.size();) {
    if (!is_digit_char(text[i])) {
      ++i;
      continue;
    }
    int value = 0;
    // The limit keeps the value under a million, so the int cannot overflow. Digits beyond it
    // start another number, which makes the count wrong and the result 0.
    for (; i < text.size() && is_digit_char(text[i]) && value < 100000; ++i) {
      value = value * 10 + (text[i] - '0');
    }
    numbers.push_back(value);
  }
  if (numbers.size() != 2) return 0;
  // Years below 100 are taken in the 1900s, so 91 means 1991; read_date applies the same rule.
  const int year = numbers[1] < 100 ? 1900 + numbers[1] : numbers[1];
  return standard_date(year, month, numbers[0]);
}

double read_date(const Picture& p, std::string_view text) {
  // A closed-up date no longer lines up with the picture's positions, so it is read word by word.
  if (p.date_format == 4) return read_long_date(text);
  const DateFormat& format = kDateFormats[static_cast<std::size_t>(p.date_format - 1)];
  std::array<std::size_t, 3> widths{};
  for (std::size_t i = 0; i < format.count; ++i) widths[i] = digits_of(format.parts[i]);
  const auto numbers =
      read_numbers(digit_characters(p, text), std::span(widths).first(format.count));
  if (!numbers) return 0;
  int year = 0, month = 0, day = 0;
  for (std::size_t i = 0; i < format.count; ++i) {
    const DatePart part = format.parts[i];
    (part == DatePart::kDay ? day : part == DatePart::kMonth ? month : year) = (*numbers)[i];
  }
  if (format.name_at != kNoName) {
    // Only formats with the short name get here, which is why three characters are enough. The
    // table gives these formats no month digits, so month was still 0.
    month = month_named(text.substr(std::min(format.name_at, text.size()), 3));
  }
  if (year < 100) year += 1900;
  return standard_date(year, month, day);
}

double read_time(const Picture& p, std::string_view text) {
  const std::vector<std::size_t> widths(p.time_format == 4 ? 3 : 2, 2);
  const auto numbers = read_numbers(digit_characters(p, text), widths);
  if (!numbers) return 0;
  int hour = (*numbers)[0];
  const int minute = (*numbers)[1];
  const int second = p.time_format == 4 ? (*numbers)[2] : 0;
  // An empty field and 0:00 both mean no time. Midnight is entered as 24:00, or as 12 with the AM
  // mark; both become hour 0 below, after this test.
  if (hour == 0 && minute == 0 && second == 0) return 0;
  if (hour == 24) hour = 0;
  if (p.time_format == 3) {
    if (hour > 12) return 0;
    std::size_t at = 0;
    while (at < p.width && p.positions[at].code != kTimeMarker) ++at;
    const std::string_view pm = runtime::language_block().pm();
    // Compares only the first letter, ignoring case. Anything else, a blank included, counts as
    // morning.
    const bool afternoon =
        !pm.empty() && capitals(std::string(1, char_at(text, at))) == capitals(pm.substr(0, 1));
    // 12 must become 0 before the afternoon hours are added: 12 AM gives 0 and 12 PM gives 12,
    // where adding directly would give 24.
    if (hour == 12) hour = 0;
    if (afternoon) hour += 12;
  }
  return standard_time(hour, minute, second);
}

double read_pattern(const Picture& p, std::string_view text) {
  double value = 0;
  for (const char c : digit_characters(p, text)) {
    // Blanks and other characters add no digit, so "12 4" reads as 124. The sum is a double, exact
    // up to 2 to the power 53.
    if (is_digit_char(c)) value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

// Gives the shortest text that reads back to the same double, in fixed or scientific form,
// whichever is shorter. Infinity and NaN give an empty string.
std::string number_text(double value) {
  if (!std::isfinite(value)) return {};
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

std::string format(const Picture& picture, double value) {
  switch (picture.kind) {
    case PictureKind::kNumeric:
      return format_numeric(picture, value);
    case PictureKind::kScientific:
      return format_scientific(picture, value);
    case PictureKind::kDate:
      return format_date(picture, value);
    case PictureKind::kTime:
      return format_time(picture, value);
    case PictureKind::kPattern:
      return format_pattern(picture, value);
    case PictureKind::kString:
      // The string_view picks the text overload, which cuts or pads to the width. The temporary
      // string it points to lives until that call has returned.
      return format(picture, std::string_view(number_text(value)));
  }
  return blanks(picture);
}

std::string format(const Picture& picture, std::string_view text) {
  std::string result(text.substr(0, picture.width));
  result.resize(picture.width, ' ');
  return result;
}

std::string format(const Picture& picture, const runtime::Variable& value) {
  if (value.is_number()) return format(picture, value.number());
  if (value.is_string()) return format(picture, value.text());
  // A variable that is neither number nor string shows as an empty field.
  return blanks(picture);
}

double read_number(const Picture& picture, std::string_view text) {
  switch (picture.kind) {
    case PictureKind::kNumeric:
    case PictureKind::kScientific:
      return read_numeric(picture, text);
    case PictureKind::kDate:
      return read_date(picture, text);
    case PictureKind::kTime:
      return read_time(picture, text);
    case PictureKind::kPattern:
      return read_pattern(picture, text);
    case PictureKind::kString:
      return plain_number(text);
  }
  return 0;
}

void read_back(const Picture& picture, std::string_view text, const runtime::Variable& into) {
  // A string variable receives the edited text as it stands, literals and blanks included; only a
  // number goes through the picture.
  if (into.is_string()) into.set_text(text);
  if (into.is_number()) into.set_number(read_number(picture, text));
}

}  // namespace screen
