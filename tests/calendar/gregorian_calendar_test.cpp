#include "calendar/gregorian_calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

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

// Steps a clock through all its frames, recording every stamp.
struct Stamps {
  std::vector<FrameTime> frames;
  std::vector<bool> month_start;
};

Stamps run_clock(int year, int dt) {
  FrameClock clock(year, dt);
  Stamps run;
  if (clock.frame_limit() <= 0) return run;
  do {
    bool flag = false;
    run.frames.push_back(clock.stamp(flag));
    run.month_start.push_back(flag);
  } while (clock.advance() && run.frames.size() < 20000);
  return run;
}

void expect_time(const FrameTime& t, int year, int month, int day, int hour) {
  EXPECT_EQ(t.year, year);
  EXPECT_EQ(t.month, month);
  EXPECT_EQ(t.day, day);
  EXPECT_EQ(t.hour, hour);
}

TEST(FrameClock, SixHourStepsIn2017) {
  FrameClock clock(2017, 6);
  EXPECT_EQ(clock.frame_limit(), 1460);
  EXPECT_EQ(clock.start_day_number(), 2457755);

  const Stamps run = run_clock(2017, 6);
  ASSERT_EQ(run.frames.size(), 1460u);
  expect_time(run.frames[0], 2017, 1, 1, 1);
  EXPECT_EQ(run.frames[0].day_number, 2457755);
  expect_time(run.frames[1], 2017, 1, 1, 7);
  expect_time(run.frames[2], 2017, 1, 1, 13);
  expect_time(run.frames[3], 2017, 1, 1, 19);
  expect_time(run.frames[4], 2017, 1, 2, 1);
  EXPECT_EQ(run.frames[4].day_number, 2457756);
  expect_time(run.frames[1459], 2017, 12, 31, 19);
  EXPECT_EQ(run.frames[1459].day_number, 2458119);
  for (bool flag : run.month_start) EXPECT_FALSE(flag);  // the hour is never 0
}

TEST(FrameClock, LeapYearNeverReachesThirtyFirstOfDecember) {
  const Stamps run = run_clock(2016, 6);
  ASSERT_EQ(run.frames.size(), 1460u);
  expect_time(run.frames.back(), 2016, 12, 30, 19);
}

TEST(FrameClock, HourlyStepsMarkEachMonthStart) {
  EXPECT_EQ(FrameClock(2017, 1).frame_limit(), 8760);
  const Stamps run = run_clock(2017, 1);
  ASSERT_EQ(run.frames.size(), 8760u);

  const FrameTime& feb = run.frames[743];  // frame 744
  expect_time(feb, 2017, 2, 1, 0);
  EXPECT_EQ(feb.day_number, 2457786);
  EXPECT_TRUE(run.month_start[743]);
  EXPECT_FALSE(run.month_start[742]);
  EXPECT_FALSE(run.month_start[744]);

  std::vector<int> month_starts;  // frame numbers, from 1
  for (std::size_t i = 0; i < run.month_start.size(); ++i) {
    if (run.month_start[i]) month_starts.push_back(static_cast<int>(i) + 1);
  }
  // 00 h on the first of February..December, then 1 January of the next year.
  const std::vector<int> expected = {744, 1416, 2160, 2880, 3624, 4344, 5088, 5832, 6552, 7296, 8016, 8760};
  EXPECT_EQ(month_starts, expected);

  const FrameTime& last = run.frames.back();
  expect_time(last, 2018, 1, 1, 0);
  EXPECT_EQ(last.day_number, 2458120);
}

TEST(FrameClock, DailyStepsAreAllAtOneOClock) {
  EXPECT_EQ(FrameClock(2017, 24).frame_limit(), 365);
  const Stamps run = run_clock(2017, 24);
  ASSERT_EQ(run.frames.size(), 365u);
  for (const FrameTime& t : run.frames) EXPECT_EQ(t.hour, 1);
  expect_time(run.frames.back(), 2017, 12, 31, 1);
}

TEST(FrameClock, LimitFollowsTheStep) {
  struct Case {
    std::int32_t dt;
    std::int64_t limit;
  } const cases[] = {
      {3, 2920},
      {8760, 1},
      {8759, 2},  // hour counters 1 and 8760
      {std::numeric_limits<std::int32_t>::max(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    EXPECT_EQ(FrameClock(2017, c.dt).frame_limit(), c.limit);
  }
}

TEST(FrameClock, NegativeStepGivesNoFrames) {
  for (std::int32_t dt : {-1, -6, -8759, -8760, std::numeric_limits<std::int32_t>::min()}) {
    SCOPED_TRACE(dt);
    EXPECT_LE(FrameClock(2017, dt).frame_limit(), 0);
  }
}

TEST(FrameClock, HugeStepStampsOneFrameWithoutOverflow) {
  FrameClock clock(2017, std::numeric_limits<std::int32_t>::max());
  bool flag = true;
  expect_time(clock.stamp(flag), 2017, 1, 1, 1);
  EXPECT_FALSE(flag);
  EXPECT_FALSE(clock.advance());
}

TEST(FrameClock, StepJustBelowAYearReachesTheNextNewYear) {
  // Hour counters 1 and 8760: the second frame is 00 h on 1 January of the next year.
  const Stamps run = run_clock(2017, 8759);
  ASSERT_EQ(run.frames.size(), 2u);
  expect_time(run.frames[1], 2018, 1, 1, 0);
  EXPECT_TRUE(run.month_start[1]);
}

}  // namespace
}  // namespace quillmere::calendar
