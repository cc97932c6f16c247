// The run clock's texts, and the fixed clock that SOURCE_DATE_EPOCH gives.
#include "base/local_clock.h"

#include <gtest/gtest.h>

#include "support/setting_table.h"

namespace quillmere {
namespace {

TEST(LocalClock, TextsOfTimesInUtc) {
  struct Case {
    long long seconds;
    int milliseconds;
    const char* day;
    const char* time;
  };
  // The cases are the epoch itself and the last millisecond of 29 February 2000. They also cover
  // an ordinary date with 7 milliseconds, so TIME pads them to "007", and 1 March 2100, which
  // follows a century year with no leap day.
  for (const Case& c : {Case{0, 0, "19700101", "000000.000"}, Case{951825599, 999, "20000229", "115959.999"},
                        Case{1722429296, 7, "20240731", "123456.007"}, Case{4107542400, 0, "21000301", "000000.000"}}) {
    const ClockText t = clock_text_utc(c.seconds, c.milliseconds);
    EXPECT_EQ(t.CDAY, c.day) << c.seconds;
    EXPECT_EQ(t.TIME, c.time) << c.seconds;
  }
}

TEST(LocalClock, SourceDateEpochIsAWholeNumberOfSeconds) {
  struct Case {
    const char* text;  // nullptr: not set
    std::optional<long long> epoch;
  };
  // Anything but a whole non-negative number of seconds leaves the clock running.
  for (const Case& c :
       {Case{"1722429296", 1722429296}, Case{"0", 0}, Case{nullptr, std::nullopt}, Case{"", std::nullopt},
        Case{"-5", std::nullopt}, Case{"+5", std::nullopt}, Case{" 5", std::nullopt}, Case{"12x", std::nullopt},
        Case{"1.5", std::nullopt}, Case{"99999999999999999999", std::nullopt}}) {
    // An empty table stands for the setting being absent, which differs from the case where it is
    // set to an empty text.
    const SettingLookup lookup =
        c.text != nullptr ? testing::setting_table({{"SOURCE_DATE_EPOCH", c.text}}) : testing::setting_table({});
    // Only a bare run of digits that fits the type gives an epoch. A sign, a leading space, a
    // trailing letter, a fraction or a twenty-digit value each gives nullopt.
    EXPECT_EQ(read_source_date_epoch(lookup), c.epoch) << (c.text != nullptr ? c.text : "(not set)");
  }
}

TEST(LocalClock, AFixedEpochFixesTheClock) {
  const ClockText fixed = read_local_clock(1722429296);
  EXPECT_EQ(fixed.CDAY, "20240731");
  EXPECT_EQ(fixed.TIME, "123456.000");
  // The running clock can only be checked by width: eight characters of day and ten of time. The
  // inequality holds unless the run falls on that exact millisecond.
  const ClockText now = read_local_clock(std::nullopt);
  EXPECT_EQ(now.CDAY.size(), 8u);
  EXPECT_EQ(now.TIME.size(), 10u);
  EXPECT_NE(now.CDAY + now.TIME, fixed.CDAY + fixed.TIME);
}

}  // namespace
}  // namespace quillmere
