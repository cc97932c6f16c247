// Day numbers: known dates both ways, carried-over days and months, two centuries day by day.
#include "calendar/gregorian_calendar.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quillmere::calendar {
namespace {

struct DateCase {
  int year, month, day;
  std::int32_t day_number;
};

Date to_date(std::int32_t day_number) {
  Date d{-99, -99, -99};  // overwritten whole by GREGORIAN
  GREGORIAN(day_number, d.year, d.month, d.day);
  return d;
}

void expect_date(const Date& d, int year, int month, int day) {
  EXPECT_EQ(d.year, year);
  EXPECT_EQ(d.month, month);
  EXPECT_EQ(d.day, day);
}

TEST(Calendar, KnownDatesConvertBothWays) {
  const DateCase cases[] = {
      {2000, 1, 1, 2451545},   {2017, 1, 1, 2457755},   {1970, 1, 1, 2440588},  {2000, 2, 28, 2451603},
      {2000, 2, 29, 2451604},  {2000, 3, 1, 2451605},   {1900, 2, 28, 2415079}, {1900, 3, 1, 2415080},
      {2100, 2, 28, 2488128},  {2100, 3, 1, 2488129},   {2024, 2, 29, 2460370}, {1900, 1, 1, 2415021},
      {2100, 12, 31, 2488434}, {2016, 12, 31, 2457754},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(JULIAN(c.year, c.month, c.day), c.day_number);
    expect_date(to_date(c.day_number), c.year, c.month, c.day);
  }
}

TEST(Calendar, OutOfRangeDaysAndMonthsCarryOver) {
  struct Carry {
    int year, month, day;
    std::int32_t day_number;  // the day number of the date it carries into
  } const cases[] = {
      {2017, 1, 32, 2457786},  // 2017-02-01
      {2017, 1, 0, 2457754},   // 2016-12-31
      {2017, 2, 29, 2457814},  // 2017-03-01
      {2017, 13, 1, 2458120},  // 2018-01-01
      {2017, 0, 1, 2457724},   // 2016-12-01
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(JULIAN(c.year, c.month, c.day), c.day_number);
  }
}

TEST(Calendar, DayZeroAndTheDayBefore) {
  expect_date(to_date(0), -4713, 11, 24);
  expect_date(to_date(-1), -4713, 11, 23);
}

// Every day of two centuries, stepped by an independent month-length table.
TEST(Calendar, EveryDayFrom1900To2100RoundTripsWithConsecutiveNumbers) {
  auto days_in = [](int y, int m) {
    static const int length[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : length[m - 1];
  };
  std::int32_t expected = 2415021;  // 1900-01-01
  int failures = 0;
  for (int y = 1900; y <= 2100 && failures < 5; ++y) {
    for (int m = 1; m <= 12; ++m) {
      for (int d = 1; d <= days_in(y, m); ++d, ++expected) {
        const std::int32_t n = JULIAN(y, m, d);
        const Date back = to_date(n);
        if (n != expected || back.year != y || back.month != m || back.day != d) {
          ADD_FAILURE() << y << "-" << m << "-" << d << ": day " << n << " (expected " << expected << ") back to "
                        << back.year << "-" << back.month << "-" << back.day;
          ++failures;
        }
      }
    }
  }
  EXPECT_EQ(expected, 2488434 + 1);  // the loop ended after 2100-12-31
}

// Times in seconds from the start of day 0, as the record checks and the tools word them: the
// last minute of a leap day, the turn of a year, and the day before day 0 (rounded down).
TEST(Calendar, TimesInSecondsFromDayZero) {
  struct Case {
    std::int64_t seconds;
    const char* text;
    std::int32_t year;
  };
  const std::int64_t leap_day = std::int64_t{JULIAN(2016, 2, 29)} * 86400;
  const std::int64_t new_year = std::int64_t{JULIAN(2018, 1, 1)} * 86400;
  const Case cases[] = {
      {leap_day + 23 * 3600 + 59 * 60, "2016-02-29 23:59", 2016},
      {new_year - 60, "2017-12-31 23:59", 2017},
      {new_year, "2018-01-01 00:00", 2018},
      {new_year + 6 * 3600 + 30 * 60 + 59, "2018-01-01 06:30", 2018},
      {0, "-4713-11-24 00:00", -4713},
      {-3600, "-4713-11-23 23:00", -4713},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_time_text(c.seconds), c.text) << c.seconds;
    EXPECT_EQ(year_of(c.seconds), c.year) << c.seconds;
  }
}

}  // namespace
}  // namespace quillmere::calendar
