// Per-step amounts from accumulation runs: records of known rain in each layout, made into
// steps and compared with the rain of each step; and every way records can fail to make amounts.
#include "quillmere_accumulate/accumulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "calendar/gregorian_calendar.h"

namespace quillmere_accumulate {
namespace {

constexpr std::int64_t kHour = 3600;
const std::int64_t kNewYear2017 = std::int64_t{quillmere::calendar::JULIAN(2017, 1, 1)} * 86400;

// The rain of hour h (from 2017-01-01 00:00) in cell c: a formula, so that every layout can be
// checked against it.
double hourly_rain(std::int64_t h, std::size_t c) {
  const std::int64_t k = (h * 7 + static_cast<std::int64_t>(c) * 3) % 11;
  return static_cast<double>(k < 0 ? k + 11 : k) * 0.25;
}

double rain(std::int64_t from_hour, std::int64_t to_hour, std::size_t c) {
  double sum = 0;
  for (std::int64_t h = from_hour; h < to_hour; ++h) sum += hourly_rain(h, c);
  return sum;
}

constexpr std::size_t kCells = 3;

// A record holding the rain from `start_hour` to `end_hour`, as accumulated from `start_hour`,
// in file `file`.
struct Held {
  std::int64_t start_hour, end_hour;
  const char* file = "in.grb";
};

struct Steps : StepSink {
  void step(std::int64_t start, std::int64_t end, std::span<const double> amounts) override {
    const std::int64_t from = (start - kNewYear2017) / kHour;
    if (length != 0) {
      EXPECT_EQ(end - start, length) << "step from hour " << from;
    }
    got[from] = std::vector<double>(amounts.begin(), amounts.end());
  }
  std::int64_t length = 0;
  std::map<std::int64_t, std::vector<double>> got;  // by the step's first hour
};

// Feeds `records` (each holding the known rain of its period, numbered within its file) and
// returns the steps and summary. A record the accumulation does not want is given no values, as
// the reader gives it.
Summary run(const std::vector<Held>& records, Settings settings, Steps& steps,
            const std::function<void(std::size_t, std::vector<double>&)>& edit = {}) {
  Accumulation accumulation(settings, kCells, "in.grb", steps);
  std::vector<double> values(kCells);
  std::int64_t number = 0;
  for (std::size_t k = 0; k < records.size(); ++k) {
    const Held& h = records[k];
    number = k > 0 && std::string_view(h.file) == records[k - 1].file ? number + 1 : 1;
    const std::int64_t start = kNewYear2017 + h.start_hour * kHour;
    values.resize(accumulation.wanted(start) ? kCells : 0);
    for (std::size_t c = 0; c < values.size(); ++c) values[c] = rain(h.start_hour, h.end_hour, c);
    if (edit) edit(k, values);
    accumulation.add({h.file, number, start, kNewYear2017 + h.end_hour * kHour, "accum", values, 0.001});
  }
  return accumulation.finish();
}

std::vector<Held> hours(std::int64_t from_hour, std::int64_t to_hour, const char* file = "in.grb") {
  std::vector<Held> records;
  for (std::int64_t h = from_hour; h < to_hour; ++h) records.push_back({h, h + 1, file});
  return records;
}

std::vector<Held> joined(std::vector<Held> a, const std::vector<Held>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

void expect_known_rain(const Steps& steps, std::int64_t hours, std::int64_t first, std::int64_t count) {
  ASSERT_EQ(steps.got.size(), static_cast<std::size_t>(count));
  for (std::int64_t k = 0; k < count; ++k) {
    const std::int64_t from = first + k * hours;
    ASSERT_TRUE(steps.got.count(from)) << "no step from hour " << from;
    for (std::size_t c = 0; c < kCells; ++c) {
      EXPECT_NEAR(steps.got.at(from)[c], rain(from, from + hours, c), 1e-9) << "step from hour " << from;
    }
  }
}

std::vector<Held> forecasts(std::int64_t first_hour, std::int64_t runs, std::int64_t every,
                            const std::vector<std::int64_t>& steps) {
  std::vector<Held> records;
  for (std::int64_t f = 0; f < runs; ++f) {
    for (const std::int64_t s : steps) records.push_back({first_hour + f * every, first_hour + f * every + s});
  }
  return records;
}

TEST(Accumulation, EachLayoutGivesTheRainOfEachStep) {
  struct Case {
    const char* what;
    std::vector<Held> records;
    std::optional<std::int64_t> step_hours;
    std::int64_t hours;  // of the steps made
    std::int64_t first;  // hour of the first step
    std::int64_t count;  // steps
    std::int64_t incomplete;
  };
  std::vector<Held> hourly;
  for (std::int64_t h = 0; h < 48; ++h) hourly.push_back({h, h + 1});
  const Case cases[] = {
      {"since the forecast start, 3-hourly", forecasts(0, 4, 12, {3, 6, 9, 12}), 6, 6, 0, 8, 0},
      {"since the forecast start, its own step", forecasts(0, 4, 12, {3, 6, 9, 12}), std::nullopt, 3, 0, 16, 0},
      {"since 00 UTC",
       forecasts(0, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}), 6,
       6, 0, 8, 0},
      {"buckets", forecasts(0, 4, 6, {3, 6}), 6, 6, 0, 4, 0},
      {"hourly amounts", hourly, 6, 6, 0, 8, 0},
      {"6-hour amounts into days", forecasts(0, 8, 6, {6}), 24, 24, 0, 2, 0},
      {"from the day before", forecasts(-6, 4, 12, {3, 6, 9, 12}), 6, 6, -6, 8, 0},
      {"hourly, starting and ending mid-step", std::vector<Held>(hourly.begin() + 2, hourly.end() - 3), 6, 6, 6, 6, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Steps steps;
    steps.length = c.hours * kHour;
    Settings settings;
    if (c.step_hours) settings.step = *c.step_hours * kHour;
    const Summary s = run(c.records, settings, steps);
    expect_known_rain(steps, c.hours, c.first, c.count);
    EXPECT_EQ(s.steps, c.count);
    EXPECT_EQ(s.incomplete, c.incomplete);
    EXPECT_EQ(s.records, static_cast<std::int64_t>(c.records.size()));
    EXPECT_EQ(s.cells_set_to_0, 0);
  }
}

// With a year, the records wholly outside it are left out before their periods are checked:
// those before it only start their run's next difference, those after it are not decoded.
TEST(Accumulation, TheYearKeepsOnlyItsRecordsAndSteps) {
  constexpr std::int64_t kYear = 8760;    // hours of 2017
  std::vector<Held> era5_land{{-24, 0}};  // the 0-24 of 31 December 2016, valid at the year's start
  for (const Held& h :
       forecasts(0, 2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24})) {
    era5_land.push_back(h);
  }
  struct Case {
    const char* what;
    std::vector<Held> records;
    std::int64_t first;  // hour of the first step
    std::int64_t count;  // steps
    std::int64_t records_outside;
  };
  const Case cases[] = {
      {"forecasts from 12 UTC on 31 December", forecasts(-12, 3, 12, {6, 12}), 0, 4, 2},
      {"a forecast from 18 UTC on 31 December, differenced from its 0-6", forecasts(-6, 3, 12, {3, 6, 9, 12}), 0, 5, 2},
      {"ERA5-Land: the day before's 0-24 first", era5_land, 0, 8, 1},
      {"ERA5 hourly: this year's file, then next year's", joined(hours(-1, 6, "era5_2017.grb"), hours(6, 30, "b.grb")),
       0, 5, 1},
      {"ERA5 hourly at the year's end: next year's records after its first",
       joined(hours(kYear - 12, kYear, "a.grb"), hours(kYear, kYear + 8, "b.grb")), kYear - 12, 2, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Steps steps;
    steps.length = 6 * kHour;
    const Summary s = run(c.records, {.step = 6 * kHour, .year = 2017}, steps);
    expect_known_rain(steps, 6, c.first, c.count);
    EXPECT_EQ(s.records_outside_year, c.records_outside);
    EXPECT_EQ(s.incomplete, 0);
  }
  // Without the year, the 0-24 before it is a period of its own, which 6-hour steps would cut.
  Steps steps;
  EXPECT_THROW(run(era5_land, {.step = 6 * kHour, .year = std::nullopt}, steps), quillmere::Error);
}

// A step the records reach only partly is left out, with the hours it lacks.
TEST(Accumulation, AnIncompleteStepIsNamedWithTheHoursItLacks) {
  constexpr std::int64_t kYear = 8760;
  struct Case {
    const char* what;
    std::vector<Held> records;
    std::vector<std::vector<std::int64_t>> incomplete;  // start, end, held from, held to, in hours
  };
  const Case cases[] = {
      {"ERA5 hourly without next year's first record",
       hours(kYear - 12, kYear - 1),
       {{kYear - 6, kYear, kYear - 6, kYear - 1}}},
      {"hours missing at the start", hours(2, 12), {{0, 6, 2, 6}}},
      {"one record inside a step", hours(3, 4), {{0, 6, 3, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Steps steps;
    const Summary s = run(c.records, {.step = 6 * kHour, .year = 2017}, steps);
    ASSERT_EQ(s.incomplete, static_cast<std::int64_t>(c.incomplete.size()));
    ASSERT_EQ(s.incomplete_steps.size(), c.incomplete.size());
    for (std::size_t k = 0; k < c.incomplete.size(); ++k) {
      const IncompleteStep& got = s.incomplete_steps[k];
      const std::vector<std::int64_t> in_hours{(got.start - kNewYear2017) / kHour, (got.end - kNewYear2017) / kHour,
                                               (got.held_from - kNewYear2017) / kHour,
                                               (got.held_to - kNewYear2017) / kHour};
      EXPECT_EQ(in_hours, c.incomplete[k]);
    }
  }
}

TEST(Accumulation, AMissingCellIsMissingInEveryStepItContributesTo) {
  Steps steps;
  steps.length = 6 * kHour;
  run(forecasts(0, 1, 12, {3, 6, 9, 12}), {.step = 6 * kHour, .year = std::nullopt}, steps,
      [](std::size_t k, std::vector<double>& v) {
        if (k == 1) v[2] = std::numeric_limits<double>::quiet_NaN();  // 0-6 of cell 3
      });
  ASSERT_EQ(steps.got.size(), 2u);
  // 0-6 is its own step; 6-9 is 0-9 minus 0-6.
  EXPECT_TRUE(std::isnan(steps.got.at(0)[2]));
  EXPECT_TRUE(std::isnan(steps.got.at(6)[2]));
  EXPECT_FALSE(std::isnan(steps.got.at(0)[1]));
}

// A decrease within the two records' packing precision (0.001 here) is rounding; one within an
// earlier packing's, up to 256 times coarser (a field cropped by CDO), too, and counted apart;
// a larger one stops.
TEST(Accumulation, NegativeDifferencesWithinThePackingAreZeroLargerOnesStop) {
  struct Case {
    double decrease;
    std::int64_t set_to_0, repacked;  // -1: stops
  };
  const Case cases[] = {{0.0009, 1, 0}, {0.0011, 1, 1}, {0.255, 1, 1}, {0.257, -1, -1}, {0.5, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.decrease);
    Steps steps;
    steps.length = 3 * kHour;
    // Cell 1 of 0-3 above 0-6 by the decrease.
    const auto edit = [&](std::size_t k, std::vector<double>& v) {
      if (k == 0) v[0] = v[0] + c.decrease + rain(3, 6, 0);
    };
    try {
      const Summary s = run(forecasts(0, 1, 12, {3, 6}), {.step = 3 * kHour, .year = std::nullopt}, steps, edit);
      EXPECT_EQ(s.cells_set_to_0, c.set_to_0);
      EXPECT_EQ(s.cells_set_to_0_repacked, c.repacked);
      EXPECT_EQ(steps.got.at(3)[0], 0.0);
    } catch (const quillmere::Error& e) {
      EXPECT_EQ(c.set_to_0, -1) << e.report();
      EXPECT_EQ(e.position(), 2);
      EXPECT_NE(e.report().find("cell 1 holds "), std::string::npos) << e.report();
      EXPECT_NE(e.report().find("by more than the packing precision (0.001) or that of a packing before it (0.256, a "
                                "field cropped or regridded by CDO): the records are not accumulated from a common "
                                "start"),
                std::string::npos)
          << e.report();
    }
  }
}

TEST(Accumulation, RecordsThatCannotMakeAmountsStopNamingThem) {
  struct Case {
    const char* what;
    std::vector<Held> records;
    Settings settings;
    std::int64_t record;
    std::string text;
  };
  const Case cases[] = {
      {"a gap",
       {{0, 3}, {0, 6}, {12, 15}},
       {.step = 3 * kHour, .year = std::nullopt},
       3,
       "records 2 and 3 leave a gap: the amounts of record 2 (accum) reach 2017-01-01 06:00, those of record 3 "
       "(accum) start at 2017-01-01 12:00"},
      {"a gap between two files",
       {{0, 3, "a.grb"}, {6, 9, "b.grb"}},
       {.step = 3 * kHour, .year = std::nullopt},
       1,
       "b.grb, record 1: record 1 of a.grb and record 1 leave a gap: the amounts of record 1 of a.grb (accum) reach "
       "2017-01-01 03:00"},
      {"overlapping periods",
       {{0, 6}, {3, 9}},
       {.step = 6 * kHour, .year = std::nullopt},
       2,
       "records 1 and 2 overlap"},
      {"a record repeated",
       {{0, 3}, {0, 6}, {0, 6}},
       {.step = 3 * kHour, .year = std::nullopt},
       3,
       "the records of an accumulation run must come in the order of their ends, once each; sort them with "
       "`grib_copy -B 'dataDate:i asc,dataTime:i asc,endStep:i asc' in.grb SORTED`"},
      {"a step that cuts a period",
       {{0, 3}, {0, 6}},
       {.step = 4 * kHour, .year = std::nullopt},
       2,
       "which a step of 4 hours from 00:00 would cut at 2017-01-01 04:00: 3-hour periods cannot make 4-hour steps"},
      {"a period across a step's end",
       {{0, 3}, {0, 9}},
       {.step = 6 * kHour, .year = std::nullopt},
       2,
       "holds the amount of 2017-01-01 03:00 to 2017-01-01 09:00 (accum), which a step of 6 hours from 00:00 would "
       "cut at 2017-01-01 06:00: a record between records 1 and 2 is missing"},
      {"periods of two lengths",
       {{0, 3}, {3, 9}},
       {},
       2,
       "holds the amount of 6 hours (accum), where the records before it hold 3 hours each: give the step"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Steps steps;
    try {
      run(c.records, c.settings, steps);
      FAIL() << "accepted";
    } catch (const quillmere::Error& e) {
      EXPECT_EQ(e.position(), c.record);
      EXPECT_NE(e.report().find(c.text), std::string::npos) << e.report();
    }
  }
}

}  // namespace
}  // namespace quillmere_accumulate
