/*
 * Checks the date and time conversions against known values, at both ends of their ranges, and by
 * converting there and back. Zero is the result for invalid input, which works because valid days
 * start at 4 and valid times at 1.
 */
#include "screen/standard_date.h"

#include <gtest/gtest.h>

namespace screen {
namespace {

TEST(StandardDate, FixedPoints) {
  EXPECT_EQ(standard_date(1801, 1, 1), 4);
  // 100 years of 365 days plus 24 leap days, 1804 to 1896, come to 36524; adding the first day, 4,
  // gives 36528.
  EXPECT_EQ(standard_date(1901, 1, 1), 36528);
  EXPECT_EQ(standard_date(1800, 12, 31), 0);
  EXPECT_EQ(standard_date(2100, 1, 1), 0);
  EXPECT_NE(standard_date(1900, 2, 28), 0);
  EXPECT_EQ(standard_date(1900, 2, 29), 0);           // 1900 is not a leap year
  EXPECT_NE(standard_date(2000, 2, 29), 0);           // 2000 is
  EXPECT_EQ(weekday(standard_date(1801, 1, 1)), 4);   // a Thursday
  EXPECT_EQ(weekday(standard_date(1991, 10, 5)), 6);  // a Saturday
}

TEST(StandardDate, EveryDayRoundTrips) {
  std::int32_t expected = kFirstDay;
  for (int year = kFirstYear; year <= kLastYear; ++year) {
    for (int month = 1; month <= 12; ++month) {
      // The expected number advances with the day and is not reset at a month or year end, so a
      // gap or a repeated number there fails at once.
      for (int day = 1; day <= days_in_month(year, month); ++day, ++expected) {
        ASSERT_EQ(standard_date(year, month, day), expected) << year << "-" << month;
        ASSERT_EQ(calendar_date(expected), (CalendarDate{year, month, day}));
      }
    }
  }
  EXPECT_EQ(expected - 1, kLastDay);
  EXPECT_EQ(calendar_date(kFirstDay - 1), std::nullopt);
  EXPECT_EQ(calendar_date(kLastDay + 1), std::nullopt);
}

TEST(StandardTime, RangeAndFields) {
  EXPECT_EQ(standard_time(0, 0, 0), 1);
  EXPECT_EQ(standard_time(23, 59, 59, 99), kLastTime);
  // 12 * 360000 + 1, as midnight itself is 1.
  EXPECT_EQ(standard_time(12, 0, 0), 4320001);
  EXPECT_EQ(standard_time(24, 0, 0), 0);
  // Minute 60 is refused, not carried into the next hour.
  EXPECT_EQ(standard_time(9, 60, 0), 0);
  EXPECT_EQ(clock_time(standard_time(9, 5, 7, 42)), (ClockTime{9, 5, 7, 42}));
  EXPECT_EQ(clock_time(0), std::nullopt);
  EXPECT_EQ(clock_time(kLastTime + 1), std::nullopt);
  const platform::LocalTime now{.year = 1991,
                                .month = 10,
                                .day = 5,
                                .weekday = 6,
                                .hour = 9,
                                .minute = 5,
                                .second = 7,
                                .hundredths = 0};
  EXPECT_EQ(today(now), standard_date(1991, 10, 5));
  EXPECT_EQ(time_of_day(now), standard_time(9, 5, 7));
}

}  // namespace
}  // namespace screen
