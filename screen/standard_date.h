#pragma once
// Standard date and standard time: the run time's models of a date and a time of day.
//   standard date  a day number; day 4 is 1 January 1801 (days since 28 December 1800), the
//                  last valid day is 31 December 2099; day number modulo 7 is the weekday,
//                  0 = Sunday
//   standard time  hundredths of a second since midnight plus 1: 1..8640000
// Header-only and constexpr, so that the data file's change stamp can use it without the
// picture library.
//
//   screen::standard_date(1991, 10, 5);            // 69677
//   screen::today(platform::machine().now());

#include <cstdint>
#include <optional>

#include "platform/machine.h"

namespace screen {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

struct ClockTime {
  int hour = 0;  // 0..23
  int minute = 0;
  int second = 0;
  int hundredths = 0;
  friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

inline constexpr int kFirstYear = 1801;
inline constexpr int kLastYear = 2099;
inline constexpr std::int32_t kFirstDay = 4;          // 1 January 1801
inline constexpr std::int32_t kLastTime = 8'640'000;  // 23:59:59.99

constexpr bool is_leap_year(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr int days_in_month(int year, int month) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && is_leap_year(year) ? 29 : kDays[month - 1];
}

constexpr bool is_valid_date(int year, int month, int day) {
  return year >= kFirstYear && year <= kLastYear && month >= 1 && month <= 12 && day >= 1 &&
         day <= days_in_month(year, month);
}

namespace date_detail {
// Days from 1 March of year 0 of the proleptic Gregorian calendar (civil-from-days method).
constexpr std::int32_t days_from_civil(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;  // years here are positive
  const int year_of_era = y - era * 400;
  const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return era * 146097 + day_of_era;
}
inline constexpr std::int32_t kEpoch = days_from_civil(kFirstYear, 1, 1) - kFirstDay;
}  // namespace date_detail

// The day number of a date, or 0 when the date is not valid.
constexpr std::int32_t standard_date(int year, int month, int day) {
  if (!is_valid_date(year, month, day)) return 0;
  return date_detail::days_from_civil(year, month, day) - date_detail::kEpoch;
}

inline constexpr std::int32_t kLastDay = standard_date(kLastYear, 12, 31);

// The date of a day number, or nothing when it is outside 1801..2099.
constexpr std::optional<CalendarDate> calendar_date(std::int64_t day_number) {
  if (day_number < kFirstDay || day_number > kLastDay) return std::nullopt;
  const std::int32_t z = static_cast<std::int32_t>(day_number) + date_detail::kEpoch;
  const int era = z / 146097;
  const int day_of_era = z - era * 146097;
  const int year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
  const int day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const int mp = (5 * day_of_year + 2) / 153;
  const int day = day_of_year - (153 * mp + 2) / 5 + 1;
  const int month = mp < 10 ? mp + 3 : mp - 9;
  const int year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
  return CalendarDate{year, month, day};
}

// 0 = Sunday .. 6 = Saturday.
constexpr int weekday(std::int32_t day_number) {
  return static_cast<int>(day_number % 7);
}

// The standard time of a time of day, or 0 when it is not valid.
constexpr std::int32_t standard_time(int hour, int minute, int second, int hundredths = 0) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 ||
      hundredths < 0 || hundredths > 99) {
    return 0;
  }
  return hour * 360000 + minute * 6000 + second * 100 + hundredths + 1;
}

// The time of day of a standard time, or nothing when it is outside 1..8640000.
constexpr std::optional<ClockTime> clock_time(std::int64_t value) {
  if (value < 1 || value > kLastTime) return std::nullopt;
  const int v = static_cast<int>(value - 1);
  return ClockTime{v / 360000, v / 6000 % 60, v / 100 % 60, v % 100};
}

// Today's day number and the time of day now, from the machine's local clock.
constexpr std::int32_t today(const platform::LocalTime& now) {
  return standard_date(now.year, now.month, now.day);
}
constexpr std::int32_t time_of_day(const platform::LocalTime& now) {
  return standard_time(now.hour, now.minute, now.second, now.hundredths);
}

}  // namespace screen
