// The frame clock: the time stamped on each frame of a year, and how many frames a step gives.
#include "calendar/frame_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace quillmere::calendar {
namespace {

// Steps a clock through all its frames, recording every stamp.
struct Stamps {
  std::vector<FrameTime> frames;
  std::vector<bool> month_start;
};

// Stops when advance returns false, or after 20000 stamps so a clock that never stops still ends
// the test. A frame_limit of zero or below returns no stamps, since the do-while would otherwise
// stamp once.
Stamps run_clock(int year, int dt) {
  FrameClock clock(year, dt);
  Stamps run;
  if (clock.frame_limit() <= 0) return run;
  do {
    bool flag = false;
    // stamp writes the flag in every case: the huge-step test passes true and gets false back. It
    // is set only at 00 h on the first of a month.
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
  // 1460 is 365 days of four six-hour frames. The first frame falls at hour 1, so the hours run 1,
  // 7, 13, 19.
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
  // The limit does not grow in a leap year, so 2016's 366 days lose their last. Frame 1460 stamps
  // 30 December at 19 h.
  ASSERT_EQ(run.frames.size(), 1460u);
  expect_time(run.frames.back(), 2016, 12, 30, 19);
}

TEST(FrameClock, HourlyStepsMarkEachMonthStart) {
  EXPECT_EQ(FrameClock(2017, 1).frame_limit(), 8760);
  const Stamps run = run_clock(2017, 1);
  ASSERT_EQ(run.frames.size(), 8760u);

  // Frame 744 sits 743 hours after 1 January at 1 h, which is 00 h on 1 February; the next month
  // start is 744 + 28 × 24 = 1416.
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
  // The hourly clock's last frame crosses into the next year, 8760 hours after 00 h on 1 January
  // 2017.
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
  // In each case the limit is 8760 / dt rounded up: 3 gives 2920, 8760 gives 1, 8759 gives 2, and
  // the largest int32 gives 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dt);
    EXPECT_EQ(FrameClock(2017, c.dt).frame_limit(), c.limit);
  }
}

TEST(FrameClock, NegativeStepGivesNoFrames) {
  // run_clock treats a limit of zero or below as no frames at all.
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
