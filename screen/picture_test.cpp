/*
 * Pins down how values become fixed-width text through pictures and how that text turns back into
 * values. Many checks are tables: a case names a picture or a template, one test body runs it
 * through format or read_number, and the expected texts carry the rules for rounding, signs,
 * blanks and overflow. Date and time cases get their numbers from standard_date and standard_time,
 * so they rest on those conversions too.
 */
#include "screen/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "app/pictures.h"
#include "runtime/language_block.h"
#include "screen/standard_date.h"

namespace screen {
namespace {

using app::kFrequencyPicture;
using app::kLongDatePicture;
using app::kPageNumberPicture;
using app::kSecondsPicture;
using app::kShortDatePicture;
using app::kTimeOfDayPicture;
using app::kTwelveHourPicture;

constexpr Picture numeric(std::string_view layout, PictureOptions options = {}) {
  return make_picture(PictureKind::kNumeric, layout, options);
}

// Cases point to their picture instead of copying its 255 positions, so the picture must live
// until the tests run, as the namespace constants do. The text must be as long as the picture is
// wide.
struct NumberCase {
  const Picture* picture;
  double value;
  std::string_view text;
};
// Test names show the case's expected text (the default would print the struct's bytes).
void PrintTo(const NumberCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

constexpr Picture kTwoDecimals = numeric("zz9.99");
constexpr Picture kLeadingNines = numeric("999.99");
// Here the sign moves next to the number, so -5 gives "  -5.00"; in the fixed picture below it
// stays in the first position: "-  5.00".
constexpr Picture kFloatingSign = numeric("-zz9.99", {.floating = true});
constexpr Picture kFixedSign = numeric("-zz9.99");
constexpr Picture kTrailingSign = numeric("zz9.99-");
constexpr Picture kParentheses = numeric("(zz9.99)");
// The '$' stands between the sign and the first digit of a floating picture, so build_numeric
// takes it as a currency text of length 1. The sign goes before it: -5 gives "  -$5.00".
constexpr Picture kCurrency = numeric("-$zz9.99", {.floating = true});
// The comma groups because it follows a digit and comes before the decimal point. With 5 there is
// no digit to its left, so it shows as a blank.
constexpr Picture kGrouped = numeric("z,zz9.99");
// Zero is judged after rounding: 0.001 rounds to 0.00 and shows as six blanks too.
constexpr Picture kBlankZero = numeric("zz9.99", {.blank_when_zero = true});
constexpr Picture kDecimalComma = numeric("z.zz9,99", {.decimal_character = ','});
// With no integer digits, units_position falls back to the decimal point at index 0. 1.5 has no
// place for its 1 and gives asterisks.
constexpr Picture kNoIntegers = numeric(".999");
constexpr Picture kScientific = make_picture(PictureKind::kScientific, "-9.999E+99");

class NumericFormat : public testing::TestWithParam<NumberCase> {};

TEST_P(NumericFormat, GivesTheText) {
  EXPECT_EQ(format(*GetParam().picture, GetParam().value), GetParam().text) << GetParam().value;
}

// The doubles for 1.005 and 2.675 lie slightly below those decimals, so rounding the binary value
// would give 1.00 and 2.67; 1.01 and 2.68 need rounding on the decimal text. Overflow is judged
// after rounding: 999.99995 becomes 1000.0000, which needs four integer digits where the picture
// has three.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NumericFormat,
    testing::Values(
        NumberCase{&kFrequencyPicture, 146.52, "146.5200"},
        NumberCase{&kFrequencyPicture, 0.5, "  0.5000"},
        NumberCase{&kFrequencyPicture, 1234.5, "********"},
        NumberCase{&kFrequencyPicture, 0, "  0.0000"},  // not blank when zero
        NumberCase{&kFrequencyPicture, 460.375, "460.3750"},
        NumberCase{&kFrequencyPicture, 999.99995, "********"},  // rounds up to 1000
        NumberCase{&kFrequencyPicture, 0.00005, "  0.0001"},
        NumberCase{&kFrequencyPicture, -146.52, "146.5200"},  // no sign position: no sign
        NumberCase{&kFrequencyPicture, std::numeric_limits<double>::quiet_NaN(), "********"},
        NumberCase{&kPageNumberPicture, 7, "  7"}, NumberCase{&kPageNumberPicture, 1000, "***"},
        // rounding half away from zero on the decimal text
        NumberCase{&kTwoDecimals, 1.005, "  1.01"}, NumberCase{&kTwoDecimals, 2.675, "  2.68"},
        NumberCase{&kTwoDecimals, 0.994999, "  0.99"}, NumberCase{&kTwoDecimals, 9.995, " 10.00"},
        NumberCase{&kTwoDecimals, 1e300, "******"}, NumberCase{&kTwoDecimals, 1e-300, "  0.00"},
        NumberCase{&kLeadingNines, 5, "005.00"}, NumberCase{&kFloatingSign, -5, "  -5.00"},
        NumberCase{&kFloatingSign, 5, "   5.00"}, NumberCase{&kFloatingSign, -123.456, "-123.46"},
        NumberCase{&kFloatingSign, -0.001, "   0.00"},  // a rounded zero has no sign
        NumberCase{&kFixedSign, -5, "-  5.00"}, NumberCase{&kTrailingSign, -5, "  5.00-"},
        NumberCase{&kTrailingSign, 5, "  5.00 "}, NumberCase{&kParentheses, -5, "(  5.00)"},
        NumberCase{&kParentheses, 5, "   5.00 "}, NumberCase{&kCurrency, 5, "   $5.00"},
        NumberCase{&kCurrency, -5, "  -$5.00"}, NumberCase{&kGrouped, 1234.5, "1,234.50"},
        NumberCase{&kGrouped, 5, "    5.00"}, NumberCase{&kDecimalComma, 1234.5, "1.234,50"},
        NumberCase{&kBlankZero, 0, "      "}, NumberCase{&kBlankZero, 0.001, "      "},
        NumberCase{&kNoIntegers, 0.25, ".250"}, NumberCase{&kNoIntegers, 1.5, "****"},
        NumberCase{&kScientific, 12345, " 1.235E+04"},
        NumberCase{&kScientific, -0.00012, "-1.200E-04"},
        NumberCase{&kScientific, 9.9996, " 1.000E+01"},  // the mantissa's carry moves the exponent
        NumberCase{&kScientific, 0, " 0.000E+00"}, NumberCase{&kScientific, 1e120, "**********"}));

struct ReadCase {
  const Picture* picture;
  std::string_view text;
  double value;
};
void PrintTo(const ReadCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class NumericRead : public testing::TestWithParam<ReadCase> {};

TEST_P(NumericRead, GivesTheValue) {
  EXPECT_DOUBLE_EQ(read_number(*GetParam().picture, GetParam().text), GetParam().value)
      << GetParam().text;
}

// Reading is lenient: text shorter than the picture is accepted, and a '-' counts even where the
// picture has no sign position. What format dropped does not return: asterisks read as 0, and "
// 1.235E+04" reads as 12350 although 12345 shows that way too.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumericRead,
    testing::Values(
        ReadCase{&kFrequencyPicture, "146.5200", 146.52},
        ReadCase{&kFrequencyPicture, "  0.5000", 0.5}, ReadCase{&kFrequencyPicture, "        ", 0},
        ReadCase{&kFrequencyPicture, "   .5   ", 0.5},
        ReadCase{&kFrequencyPicture, "1 5.0000", 105},     // a blank counts as 0
        ReadCase{&kFrequencyPicture, "460.375", 460.375},  // short text
        ReadCase{&kFrequencyPicture, "********", 0},
        ReadCase{&kFrequencyPicture, " -5.0000", -5},  // '-' in a digit position
        ReadCase{&kFloatingSign, "  -5.00", -5}, ReadCase{&kTrailingSign, "  5.00-", -5},
        ReadCase{&kParentheses, "(  5.00)", -5}, ReadCase{&kCurrency, "  -$5.00", -5},
        ReadCase{&kGrouped, "1,234.50", 1234.5}, ReadCase{&kDecimalComma, "1.234,50", 1234.5},
        ReadCase{&kScientific, " 1.235E+04", 12350}, ReadCase{&kScientific, "-1.200E-04", -0.00012},
        ReadCase{&kSecondsPicture, "05", 5}, ReadCase{&kPageNumberPicture, "  7", 7}));

// Each value has at most four decimals and is below 1000, so format neither rounds nor overflows
// and the text holds the whole number.
TEST(NumericRoundTrip, FrequenciesComeBackUnchanged) {
  for (const double frequency : {0.0, 0.0001, 1.0, 25.5, 146.52, 460.375, 999.9999}) {
    EXPECT_DOUBLE_EQ(read_number(kFrequencyPicture, format(kFrequencyPicture, frequency)),
                     frequency);
  }
}

// The expected record is that of "zz9.9999": integer digits at 0 to 2, the point at 3, decimals at
// 4 to 7. The run of integer digits ends at 2, which is the units position.
TEST(NumericLayout, FrequencyPictureRecord) {
  const NumericLayout& n = kFrequencyPicture.numeric;
  EXPECT_EQ(kFrequencyPicture.width, 8u);
  EXPECT_EQ(n.integer_digits, 3u);
  EXPECT_EQ(n.decimals, 4u);
  EXPECT_EQ(n.digits, 7u);
  EXPECT_EQ(n.decimal_point, 3u);
  EXPECT_EQ(n.units_position, 2u);
  EXPECT_EQ(n.first_digit, 0u);
  EXPECT_EQ(n.last_digit, 7u);
  EXPECT_EQ(n.flags, layout_flag::kFloating);
  EXPECT_TRUE(kFrequencyPicture.positions[2].flags & position_flag::kLastOfRun);
  EXPECT_FALSE(kFrequencyPicture.positions[2].flags & position_flag::kBlankIfLeading);
  EXPECT_TRUE(kFrequencyPicture.positions[1].flags & position_flag::kBlankIfLeading);
}

// ---- dates ------------------------------------------------------------------------------

struct DateCase {
  int year, month, day;
  std::string_view long_date;
  std::string_view short_date;
};
void PrintTo(const DateCase& c, std::ostream* out) {
  *out << c.year << '-' << c.month << '-' << c.day;
}

class ApplicationDates : public testing::TestWithParam<DateCase> {};

// Both directions must agree on one day number, so for the invalid date the blank text has to read
// back as what standard_date returned for it.
TEST_P(ApplicationDates, LongAndShort) {
  const DateCase& c = GetParam();
  const std::int32_t day = standard_date(c.year, c.month, c.day);
  EXPECT_EQ(format(kLongDatePicture, day), c.long_date);
  EXPECT_EQ(format(kShortDatePicture, day), c.short_date);
  EXPECT_EQ(read_number(kLongDatePicture, c.long_date), day);
  EXPECT_EQ(read_number(kShortDatePicture, c.short_date), day);
}

// 1900 was no leap year, being divisible by 100 but not by 400. The long form closes up and pads
// at the end, while the short form keeps two places for the day.
INSTANTIATE_TEST_SUITE_P(
    Days, ApplicationDates,
    testing::Values(DateCase{2000, 1, 1, "January 1, 2000      ", "JAN  1,2000"},
                    DateCase{1900, 2, 28, "February 28, 1900    ", "FEB 28,1900"},
                    DateCase{1900, 2, 29, "                     ", "           "},  // invalid
                    DateCase{1991, 10, 5, "October 5, 1991      ", "OCT  5,1991"},
                    DateCase{1801, 1, 1, "January 1, 1801      ", "JAN  1,1801"},
                    DateCase{2099, 12, 31, "December 31, 2099    ", "DEC 31,2099"}));

TEST(DateFormat, OutsideTheRangeIsBlank) {
  EXPECT_EQ(format(kShortDatePicture, kFirstDay - 1), "           ");
  EXPECT_EQ(format(kShortDatePicture, kLastDay + 1), "           ");
  EXPECT_EQ(format(kShortDatePicture, 0), "           ");
}

struct FormatCase {
  // The format number fixes the order of day, month and year, while the template supplies digit
  // positions and separators: format 11 works both as "z9/99/99" and as "999999".
  int format;
  std::string_view layout;
  int year, month, day;
  std::string_view text;
};
void PrintTo(const FormatCase& c, std::ostream* out) {
  *out << "format " << c.format << ' ' << c.year << '-' << c.month << '-' << c.day;
}

class DateFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(DateFormats, FormatAndReadBack) {
  const FormatCase& c = GetParam();
  const Picture picture = make_picture(PictureKind::kDate, c.layout, {.format = c.format});
  const std::int32_t day = standard_date(c.year, c.month, c.day);
  EXPECT_EQ(format(picture, day), c.text) << "format " << c.format;
  EXPECT_EQ(read_number(picture, c.text), day) << "format " << c.format;
}

// Two-digit years belong to the 1900s: "00", "05" and "91" read back as 1900, 1905 and 1991. A
// year keeps its leading zero even over a 'z', as 1900 in format 11 shows. Format 4 closes the
// text up to the left and pads its end, so its day does not stay at the template's digit
// positions.
INSTANTIATE_TEST_SUITE_P(
    AllFormats, DateFormats,
    testing::Values(FormatCase{1, "z9/99/99", 1991, 5, 12, " 5/12/91"},
                    FormatCase{1, "z9/99/99", 1905, 3, 4, " 3/04/05"},  // year keeps its zero
                    FormatCase{2, "z9/99/9999", 1991, 5, 12, " 5/12/1991"},
                    FormatCase{3, "    z9,9999", 1991, 5, 12, "MAY 12,1991"},
                    FormatCase{4, "             z9  9999", 1991, 5, 12, "May 12 1991          "},
                    FormatCase{5, "z9/99/99", 1991, 5, 12, "12/05/91"},
                    FormatCase{6, "z9.99.9999", 1991, 5, 2, " 2.05.1991"},
                    FormatCase{7, "z9-   -99", 1991, 5, 12, "12-MAY-91"},
                    FormatCase{8, "z9-   -9999", 1991, 5, 12, "12-MAY-1991"},
                    FormatCase{9, "99/99/99", 1991, 5, 12, "91/05/12"},
                    FormatCase{9, "99/99/99", 1905, 5, 12, "05/05/12"},  // a first year too
                    FormatCase{11, "z9/99/99", 1900, 1, 2, "00/01/02"},
                    FormatCase{10, "9999/99/99", 1991, 5, 12, "1991/05/12"},
                    FormatCase{11, "999999", 1991, 5, 12, "910512"},
                    FormatCase{12, "99999999", 1991, 5, 12, "19910512"}));

TEST(DateRead, InvalidTextsReadAsZero) {
  const Picture picture = make_picture(PictureKind::kDate, "z9/99/99", {.format = 1});
  // In turn: February 30, month 13, month 0, no text, and a letter among the digits. One bad part
  // makes the whole date 0.
  for (const std::string_view text : {" 2/30/91", "13/01/91", " 0/10/91", "        ", "1a/01/91"}) {
    EXPECT_EQ(read_number(picture, text), 0) << text;
  }
  EXPECT_EQ(read_number(kShortDatePicture, "XYZ  5,1991"), 0);
  EXPECT_EQ(read_number(kLongDatePicture, "Smarch 5, 1991"), 0);
}

TEST(DateFormat, MonthNamesComeFromTheLanguageBlock) {
  runtime::LanguageBlock& block = runtime::mutable_language_block();
  const std::string_view okt = "OKT";
  // October is the tenth month, so its entry starts 9 * 4 = 36 bytes after the first at 358, which
  // is byte 394. Only its three letters are replaced.
  std::copy(okt.begin(), okt.end(), block.bytes().begin() + 358 + 9 * 4);
  EXPECT_EQ(format(kShortDatePicture, standard_date(1991, 10, 5)), "OKT  5,1991");
  EXPECT_EQ(read_number(kShortDatePicture, "okt  5,1991"), standard_date(1991, 10, 5));
  // The block is shared by the whole process and other tests expect "OCT". A failed EXPECT does
  // not end the test, so this line is still reached.
  runtime::reset_language_block();
}

// ---- times ------------------------------------------------------------------------------

struct TimeCase {
  std::int32_t value;
  std::string_view format4;
  std::string_view format3;
};
void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.value; }

class ApplicationTimes : public testing::TestWithParam<TimeCase> {};

TEST_P(ApplicationTimes, TwentyFourAndTwelveHours) {
  EXPECT_EQ(format(kTimeOfDayPicture, GetParam().value), GetParam().format4);
  EXPECT_EQ(format(kTwelveHourPicture, GetParam().value), GetParam().format3);
}

// Midnight and 0 are different values: standard_time(0, 0, 0) shows as "24:00:00", while 0 shows
// as blanks. Five past midnight goes back to hour 0, or to 12 on the twelve-hour clock. Hundredths
// are cut, not rounded, so 23:59:59.99 does not run over into the next second.
INSTANTIATE_TEST_SUITE_P(
    Times, ApplicationTimes,
    testing::Values(TimeCase{standard_time(0, 0, 0), "24:00:00", "12:00AM"},  // midnight
                    TimeCase{standard_time(12, 30, 0), "12:30:00", "12:30PM"},
                    TimeCase{standard_time(9, 5, 7), " 9:05:07", " 9:05AM"},
                    TimeCase{standard_time(0, 5, 0), " 0:05:00", "12:05AM"},
                    TimeCase{standard_time(23, 59, 59, 99), "23:59:59", "11:59PM"},
                    TimeCase{0, "        ", "       "},
                    TimeCase{kLastTime + 1, "        ", "       "}));

TEST(TimeFormat, FormatsOneAndTwo) {
  const Picture one = make_picture(PictureKind::kTime, "z9:99", {.format = 1});
  const Picture two = make_picture(PictureKind::kTime, "z9:99", {.format = 2});
  EXPECT_EQ(format(one, standard_time(0, 0, 30)), "24:00");
  EXPECT_EQ(format(one, standard_time(9, 5, 0)), " 9:05");
  // Format 2 keeps the leading zero of the hour although the template has a 'z' there.
  EXPECT_EQ(format(two, standard_time(9, 5, 0)), "09:05");
  EXPECT_EQ(read_number(two, "09:05"), standard_time(9, 5, 0));
}

TEST(TimeRead, RulesOfTheFormats) {
  struct Case {
    const Picture* picture;
    std::string_view text;
    std::int32_t value;
  };
  // On the 24-hour clock midnight must be typed as "24:00:00". On the twelve-hour clock 12AM is
  // hour 0 and 12PM hour 12, the marker may be in either case, and hour 13 is invalid.
  const Case cases[] = {
      {&kTimeOfDayPicture, "24:00:00", standard_time(0, 0, 0)},
      {&kTimeOfDayPicture, " 9:05:07", standard_time(9, 5, 7)},
      {&kTimeOfDayPicture, "00:00:00", 0},  // no time
      {&kTimeOfDayPicture, "        ", 0},
      {&kTimeOfDayPicture, "25:00:00", 0},
      {&kTimeOfDayPicture, " 9:61:00", 0},
      {&kTimeOfDayPicture, " 9:05:60", 0},
      {&kTwelveHourPicture, "12:00AM", standard_time(0, 0, 0)},
      {&kTwelveHourPicture, "12:30PM", standard_time(12, 30, 0)},
      {&kTwelveHourPicture, " 9:05am", standard_time(9, 5, 0)},
      {&kTwelveHourPicture, "11:59pm", standard_time(23, 59, 0)},
      {&kTwelveHourPicture, "13:00PM", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(read_number(*c.picture, c.text), c.value) << c.text;
}

// ---- patterns and strings ---------------------------------------------------------------

TEST(PatternFormat, DigitsFromTheRight) {
  const Picture blank_zero = make_picture(PictureKind::kPattern, "zz", {.blank_when_zero = true});
  const Picture grouped = make_picture(PictureKind::kPattern, "999-99");
  const Picture suppressed = make_picture(PictureKind::kPattern, "zz9");
  EXPECT_EQ(format(kSecondsPicture, 5), "05");
  EXPECT_EQ(format(kSecondsPicture, 0), "00");
  EXPECT_EQ(format(kSecondsPicture, 123), "**");
  EXPECT_EQ(format(blank_zero, 0), "  ");
  EXPECT_EQ(format(suppressed, 5), "  5");
  // Digits are placed from the right and step over literals: 45 goes after the hyphen and 123
  // before it.
  EXPECT_EQ(format(grouped, 12345), "123-45");
  EXPECT_EQ(read_number(grouped, "123-45"), 12345);
}

TEST(StringFormat, CutOrPadded) {
  EXPECT_EQ(format(app::kString10Picture, "ABCDEFGHIJKL"), "ABCDEFGHIJ");
  EXPECT_EQ(format(app::kString10Picture, "AB"), "AB        ");
  EXPECT_EQ(format(app::kString10Picture, 146.52), "146.52    ");
  EXPECT_EQ(format(kFrequencyPicture, "460"), "460     ");  // text is shown as typed
}

TEST(Variables, FormatAndReadBackThroughEitherType) {
  double frequency = 146.52;
  runtime::FixedString<10> keyword("POLICE");
  EXPECT_EQ(format(kFrequencyPicture, runtime::Variable(frequency)), "146.5200");
  EXPECT_EQ(format(app::kString10Picture, runtime::Variable(keyword)), "POLICE    ");
  EXPECT_EQ(format(app::kString10Picture, runtime::Variable()), "          ");
  // A Variable refers to the object it is built from, so reading through this temporary one still
  // changes frequency.
  read_back(kFrequencyPicture, "  0.5000", runtime::Variable(frequency));
  EXPECT_DOUBLE_EQ(frequency, 0.5);
  read_back(app::kString10Picture, "FIRE", runtime::Variable(keyword));
  EXPECT_EQ(keyword.view(), "FIRE      ");
}

}  // namespace
}  // namespace screen
