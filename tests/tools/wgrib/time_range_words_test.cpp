/*
 * Tests the two steps that give a GRIB1 record's time range words: step_range_from_octets makes
 * the range text from the indicator, P1, P2 and unit, and time_range_words puts the step type
 * before it.
 */
#include "wgrib/time_range_words.h"

#include <gtest/gtest.h>

namespace {

using wgrib::step_range_from_octets;
using wgrib::time_range_words;

TEST(TimeRangeWords, RangesBelowAnHourInTheCoarsestWholeUnit) {
  struct Case {
    wgrib::TimeRangeOctets octets;  // indicator, P1, P2, unit
    const char* range;
  };
  // A range is printed in hours only when both ends come out whole, so {4, 0, 120, 0} gives "0-2"
  // while {4, 30, 90, 0} keeps "30-90m".
  const Case cases[] = {
      {{4, 0, 30, 0}, "0-30m"},  {{4, 0, 120, 0}, "0-2"},      {{4, 30, 90, 0}, "30-90m"}, {{4, 0, 90, 254}, "0-90s"},
      {{0, 120, 0, 254}, "2m"},  {{1, 0, 0, 0}, "0"},          {{10, 1, 44, 254}, "5m"},   {{10, 1, 44, 13}, "75"},
      {{3, 4, 4, 13}, "1"},      {{5, 9, 3, 14}, "270-90m"},   {{2, 1, 2, 14}, "30-60m"},  {{113, 2, 0, 0}, "unknown"},
      {{4, 0, 6, 1}, "unknown"}, {{7, 0, 30, 254}, "unknown"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(step_range_from_octets(c.octets), c.range)
        << "TR " << c.octets.indicator << " P1 " << c.octets.p1 << " P2 " << c.octets.p2 << " unit " << c.octets.unit;
  }
  EXPECT_TRUE(wgrib::unit_below_hour(14));
  EXPECT_FALSE(wgrib::unit_below_hour(10));
}

TEST(TimeRangeWords, AnInstantKnownAsAnAccumulationRunsFromZero) {
  // An instant whose known type is accum becomes a range from zero, unless the range is unknown.
  EXPECT_EQ(time_range_words("instant", "accum", "6"), "accum 0-6");
  EXPECT_EQ(time_range_words("instant", "accum", "30m"), "accum 0-30m");
  EXPECT_EQ(time_range_words("instant", "unknown", "6"), "instant 6");
  EXPECT_EQ(time_range_words("instant", "", "0"), "instant 0");
  EXPECT_EQ(time_range_words("instant", "accum", "unknown"), "instant unknown");
  EXPECT_EQ(time_range_words("accum", "", "0-6"), "accum 0-6");
  EXPECT_EQ(time_range_words("avg", "", "0-6"), "avg 0-6");
}

}  // namespace
