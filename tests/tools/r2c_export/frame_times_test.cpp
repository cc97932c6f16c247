// The frames' times: a stamp in hours from the first frame's year, the step between stamps, the
// hours each frame holds, and the stamps that cannot be a frame file's, each refused at its line.
#include "r2c_export/frame_times.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/error.h"

namespace r2c_export_test {
namespace {

using r2c_export::FrameTimes;
using r2c_export::hours_since_year;

// Each stamp's hours are counted by hand from the year's first hour; for example, 2017/02/01 01:00
// is January's 31 days of 24 hours, 744, plus 1, giving 745.
TEST(HoursSinceYear, CountsTheDaysOfTheCalendar) {
  struct Case {
    const char* stamp;
    std::int32_t year;  // counted from 1 January 00:00 of it
    double hours;
  };
  const Case cases[] = {
      {"2017/01/01 01:00", 2017, 1},
      {"2017/01/01 19:00", 2017, 19},
      {"2017/02/01 01:00", 2017, 31 * 24 + 1},
      {"2017/12/31 19:00", 2017, 364 * 24 + 19},       // a 6-hourly year's last frame
      {"2016/03/01 01:00", 2016, (31 + 29) * 24 + 1},  // after a leap day
      {"2017/03/01 01:00", 2017, (31 + 28) * 24 + 1},
      {"2018/01/01 01:00", 2017, 365 * 24 + 1},  // a frame past the year's end
      {"2017/01/01 00:30", 2017, 0.5},
  };
  // ASSERT_TRUE ends the test on an empty result, so the dereference below only ever reads a
  // value.
  for (const Case& c : cases) {
    const auto got = hours_since_year(c.stamp, c.year);
    ASSERT_TRUE(got.has_value()) << c.stamp;
    // Exact equality holds because every expected count is a whole or half number of hours, which
    // a double holds exactly; 00:30 gives 0.5.
    EXPECT_EQ(*got, c.hours) << c.stamp;
  }
  // Each stamp has one field past its range: 29 February in a year without a leap day, month 13 or
  // 0, 31 April, hour 24, minute 60, or day 0. Each must give no value rather than be carried into
  // the next day or month.
  for (const char* no_date : {"2017/02/29 01:00", "2017/13/01 01:00", "2017/00/10 01:00", "2017/04/31 01:00",
                              "2017/01/01 24:00", "2017/01/01 01:60", "2017/01/00 01:00"}) {
    EXPECT_FALSE(hours_since_year(no_date, 2017).has_value()) << no_date;
  }
}

// Stamps at hours 1, 7 and 13 set the step to 6 from the first two, and a frame's bounds start an
// hour before its stamp and run one step on, so stamp 13 gives 12 to 18.
TEST(FrameTimes, EachFrameHoldsTheStepFromAnHourBeforeItsStamp) {
  FrameTimes times(std::nullopt);
  // The number passed with the file name is the line reported when a stamp is refused, and the
  // result is the stamp's hours since the base year.
  EXPECT_EQ(times.add("f.r2c", 30, "2017/01/01 01:00"), 1);
  EXPECT_FALSE(times.step().has_value());  // one stamp tells no step
  EXPECT_EQ(times.base_year(), 2017);
  EXPECT_EQ(times.add("f.r2c", 37, "2017/01/01 07:00"), 7);
  ASSERT_EQ(times.step(), 6);
  EXPECT_EQ(times.add("f.r2c", 44, "2017/01/01 13:00"), 13);
  // Bounds are looked up by the hours that add returned for the frame.
  EXPECT_EQ(times.bounds(1), (std::array<double, 2>{0, 6}));
  EXPECT_EQ(times.bounds(13), (std::array<double, 2>{12, 18}));
  EXPECT_EQ(times.frames(), 3);
}

// A step given at construction is known before any second stamp, so a single frame stamped
// 2017/03/01 01:00, (31 + 28) × 24 + 1 = 1417, spans 1416 to 1440.
TEST(FrameTimes, AGivenStepServesAFileOfOneFrame) {
  FrameTimes times(24);
  EXPECT_EQ(times.add("f.r2c", 30, "2017/03/01 01:00"), (31 + 28) * 24 + 1);
  ASSERT_EQ(times.step(), 24);
  EXPECT_EQ(times.bounds((31 + 28) * 24 + 1), (std::array<double, 2>{(31 + 28) * 24, (31 + 28) * 24 + 24}));
}

TEST(FrameTimes, StampsThatNoFrameClockWritesAreRefusedAtTheirLine) {
  struct Case {
    const char* label;
    std::optional<std::int32_t> step;
    std::vector<const char*> stamps;  // frame k's :frame line is line 10 k
    std::string message;
  };
  // In "a step left out", the step is 6 from the first two stamps, and 19:00 comes 12 hours after
  // 07:00, so it is refused at the third frame's line.
  const Case cases[] = {
      {"not a date",
       {},
       {"2017/01/01 01:00", "2017/02/30 01:00"},
       "f.r2c, line 20: frame 2 is stamped 2017/02/30 01:00, which is not a date and hour"},
      {"not after the one before",
       {},
       {"2017/01/01 07:00", "2017/01/01 01:00"},
       "f.r2c, line 20: frame 2 is stamped 2017/01/01 01:00, not after frame 1: the frames are not in time order"},
      {"the same stamp twice",
       {},
       {"2017/01/01 01:00", "2017/01/01 07:00", "2017/01/01 07:00"},
       "f.r2c, line 30: frame 3 is stamped 2017/01/01 07:00, not after frame 2: the frames are not in time order"},
      {"a step left out",
       {},
       {"2017/01/01 01:00", "2017/01/01 07:00", "2017/01/01 19:00"},
       "f.r2c, line 30: frame 3 is stamped 2017/01/01 19:00, 12 hours after frame 2, where the frames are 6 hours "
       "apart: the frames of an r2c file are one time step apart"},
      {"another step than --step",
       3,
       {"2017/01/01 01:00", "2017/01/01 07:00"},
       "f.r2c, line 20: frame 2 is stamped 2017/01/01 07:00, 6 hours after frame 1, but --step says 3 hours"},
  };
  for (const Case& c : cases) {
    // A new FrameTimes for each case keeps one case's base year and step out of the next.
    FrameTimes times(c.step);
    try {
      for (std::size_t k = 0; k < c.stamps.size(); ++k) {
        times.add("f.r2c", static_cast<std::int64_t>(10 * (k + 1)), c.stamps[k]);
      }
      // Every case holds one refused stamp, so reaching this line means add took them all.
      ADD_FAILURE() << c.label << ": taken";
    } catch (const quillmere::Error& e) {
      EXPECT_EQ(e.report(), c.message) << c.label;
    }
  }
}

}  // namespace
}  // namespace r2c_export_test
