// The run clock's texts, and the fixed clock that SOURCE_DATE_EPOCH gives.
#include "base/local_clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

namespace quillmere {
namespace {

TEST(LocalClock, TextsOfTimesInUtc) {
  struct Case {
    long long seconds;
    int milliseconds;
    const char* day;
    const char* time;
  };
  for (const Case& c : {Case{0, 0, "19700101", "000000.000"}, Case{951825599, 999, "20000229", "115959.999"},
                        Case{1722429296, 7, "20240731", "123456.007"}, Case{4107542400, 0, "21000301", "000000.000"}}) {
    const ClockText t = clock_text_utc(c.seconds, c.milliseconds);
    EXPECT_EQ(t.CDAY, c.day) << c.seconds;
    EXPECT_EQ(t.TIME, c.time) << c.seconds;
  }
}

TEST(LocalClock, SourceDateEpochFixesTheClock) {
  ::setenv("SOURCE_DATE_EPOCH", "1722429296", 1);
  const ClockText fixed = read_local_clock();
  EXPECT_EQ(fixed.CDAY, "20240731");
  EXPECT_EQ(fixed.TIME, "123456.000");
  // Anything but a whole number of seconds leaves the clock running.
  for (const char* bad : {"", "-5", "12x", "1.5"}) {
    ::setenv("SOURCE_DATE_EPOCH", bad, 1);
    const ClockText now = read_local_clock();
    EXPECT_EQ(now.CDAY.size(), 8u) << bad;
    EXPECT_EQ(now.TIME.size(), 10u) << bad;
    EXPECT_NE(now.CDAY + now.TIME, fixed.CDAY + fixed.TIME) << bad;
  }
  ::unsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
}  // namespace quillmere
