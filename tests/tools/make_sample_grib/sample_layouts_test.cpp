// make_sample_grib's precipitation layouts, read back with ecCodes: the keys of the first records
// and the records of a year, the inventory words wgrib prints for them, and the values against
// the per-step file of the same seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "support/grib_fixtures.h"
#include "support/tool_run.h"

namespace {

using wgrib_test::TempDir;

// Runs make_sample_grib with `args` on a small grid, writing `file` in `dir`.
void make_sample(const TempDir& dir, std::vector<std::string> args, const std::string& file,
                 const std::string& grid = "36x19") {
  // The grid is written as "NIxNJ" and split at the 'x'. For example, "36x19" gives ni 36 and nj
  // 19.
  const std::string ni = grid.substr(0, grid.find('x'));
  const std::string nj = grid.substr(grid.find('x') + 1);
  // Grid, seed 5 and output are appended last, so callers pass only the layout options. The shared
  // seed gives every file in a test the same weather.
  for (const char* a : {"--ni", ni.c_str(), "--nj", nj.c_str(), "--seed", "5", "-o", file.c_str()}) {
    args.emplace_back(a);
  }
  const auto run = wgrib_test::run_program(MAKE_SAMPLE_GRIB_BINARY, args, dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // A run counts as successful only if it also writes nothing to standard error.
  ASSERT_EQ(run.err, "");
}

struct RecordTime {
  // The fields are in the same order as the keys that the layout test reads per record.
  long time_range, p1, p2, date, time;
  bool operator==(const RecordTime&) const = default;
};

// This lets gtest print a RecordTime when an equality check fails.
std::ostream& operator<<(std::ostream& os, const RecordTime& r) {
  return os << "TR " << r.time_range << " P1 " << r.p1 << " P2 " << r.p2 << " d=" << r.date << " " << r.time;
}

struct LayoutCase {
  const char* name;
  std::vector<std::string> args;
  // What ecCodes says of every record.
  const char* short_name;
  const char* units;
  const char* step_type;
  const char* conversion_type;  // stepTypeForConversion
  // This holds the expected time keys of the first records. Its length also sets --frames for the
  // first file.
  std::vector<RecordTime> first;
  const char* first_words;  // the time-range words of wgrib's inventory line of record 1
  // This is the record count of the whole year at the case's step hours, e.g. 365 * 8 = 2920 for
  // 3-hour steps.
  long year_records;        // records written without --frames
};

// gtest uses this to print the case by its name instead of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class SampleLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(SampleLayout, RecordsReadBackAsTheProductsCodeThem) {
  const LayoutCase& c = GetParam();
  TempDir dir;
  std::vector<std::string> args = c.args;
  // Only as many frames as there are expected first records are written.
  args.insert(args.end(), {"--frames", std::to_string(c.first.size())});
  ASSERT_NO_FATAL_FAILURE(make_sample(dir, args, "first.grb"));

  // Each entry holds one record's values in the order of the requested keys.
  const auto numbers =
      wgrib_test::grib1_keys(dir / "first.grb", {"timeRangeIndicator", "P1", "P2", "dataDate", "dataTime"});
  const auto texts = wgrib_test::grib1_texts(dir / "first.grb",
                                             {"shortName", "units", "stepType", "stepTypeForConversion", "edition"});
  ASSERT_EQ(numbers.size(), c.first.size());
  for (std::size_t k = 0; k < numbers.size(); ++k) {
    const auto& n = numbers[k];
    EXPECT_EQ((RecordTime{n[0], n[1], n[2], n[3], n[4]}), c.first[k]) << "record " << k + 1;
    // Every record must report GRIB edition 1, which is read here as text.
    EXPECT_EQ(texts[k], (std::vector<std::string>{c.short_name, c.units, c.step_type, c.conversion_type, "1"}))
        << "record " << k + 1;
  }

  const auto inventory = wgrib_test::run_program(WGRIB_BINARY, {"-s", "first.grb"}, dir.path());
  ASSERT_EQ(inventory.exit_code, 0) << inventory.err;
  const std::string line = inventory.out.substr(0, inventory.out.find('\n'));
  // The check matches only the tail of the inventory line, so the record number and byte offset at
  // its start do not matter.
  EXPECT_TRUE(line.ends_with(std::string(":") + c.first_words + ":NAve=0")) << line;

  // The year file uses an 8 x 5 grid because only its record count is checked, and the P1 key is
  // read just to count records.
  ASSERT_NO_FATAL_FAILURE(make_sample(dir, c.args, "year.grb", "8x5"));
  EXPECT_EQ(static_cast<long>(wgrib_test::grib1_keys(dir / "year.grb", {"P1"}).size()), c.year_records);
}

// These are per-step records: time range 4 (accumulation) from P1 0 to P2 6, with one record at
// each 6-hour frame.
const RecordTime step_starts_2017[] = {
    {4, 0, 6, 20170101, 0},    {4, 0, 6, 20170101, 600}, {4, 0, 6, 20170101, 1200},
    {4, 0, 6, 20170101, 1800}, {4, 0, 6, 20170102, 0},
};

// Some layouts put their records at different reference times. Last-hour records start an hour
// before each step ends, so the first one is dated 31 Dec 2016 23:00. Forecast records count P1 up
// to 12 from 00 and 12 UTC bases. Day records grow to 24 hours from midnight and then restart.
// Bucket records alternate 0-3 and 0-6 every 6 hours. Rate records are averages (time range 3).
INSTANTIATE_TEST_SUITE_P(
    Layouts, SampleLayout,
    testing::Values(LayoutCase{"step",
                               {"--var", "pcp"},
                               "tp",
                               "kg m**-2",
                               "accum",
                               "unknown",
                               {std::begin(step_starts_2017), std::end(step_starts_2017)},
                               "accum 0-6",
                               1460},
                    LayoutCase{"step_ecmwf",
                               {"--layout", "step", "--coding", "ecmwf"},
                               "tp",
                               "m",
                               "accum",
                               "unknown",
                               {std::begin(step_starts_2017), std::end(step_starts_2017)},
                               "accum 0-6",
                               1460},
                    LayoutCase{"step_3_hours_from_01",
                               {"--step-hours", "3", "--start-hour", "1"},
                               "tp",
                               "kg m**-2",
                               "accum",
                               "unknown",
                               {{4, 0, 3, 20170101, 100}, {4, 0, 3, 20170101, 400}},
                               "accum 0-3",
                               2920},
                    LayoutCase{"instant",
                               {"--layout", "instant"},
                               "tp",
                               "kg m**-2",
                               "instant",
                               "unknown",
                               {{0, 0, 0, 20170101, 0}, {0, 0, 0, 20170101, 600}, {0, 0, 0, 20170101, 1200}},
                               "instant 0",
                               1460},
                    LayoutCase{"last_hour",
                               {"--layout", "last-hour"},
                               "tp",
                               "kg m**-2",
                               "accum",
                               "unknown",
                               {{4, 0, 1, 20161231, 2300},
                                {4, 0, 1, 20170101, 500},
                                {4, 0, 1, 20170101, 1100},
                                {4, 0, 1, 20170101, 1700},
                                {4, 0, 1, 20170101, 2300}},
                               "accum 0-1",
                               1460},
                    LayoutCase{"forecast",
                               {"--layout", "forecast", "--step-hours", "3"},
                               "tp",
                               "m",
                               "instant",
                               "accum",
                               {{0, 3, 0, 20170101, 0},
                                {0, 6, 0, 20170101, 0},
                                {0, 9, 0, 20170101, 0},
                                {0, 12, 0, 20170101, 0},
                                {0, 3, 0, 20170101, 1200},
                                {0, 6, 0, 20170101, 1200}},
                               "accum 0-3",
                               2920},
                    LayoutCase{"forecast_6_hours_ncep",
                               {"--layout", "forecast", "--coding", "ncep"},
                               "tp",
                               "kg m**-2",
                               "instant",
                               "unknown",
                               {{0, 6, 0, 20170101, 0}, {0, 12, 0, 20170101, 0}, {0, 6, 0, 20170101, 1200}},
                               "instant 6",
                               1460},
                    LayoutCase{"day_leap_year",
                               {"--layout", "day", "--year", "2016"},
                               "tp",
                               "m",
                               "accum",
                               "unknown",
                               {{4, 0, 6, 20160101, 0},
                                {4, 0, 12, 20160101, 0},
                                {4, 0, 18, 20160101, 0},
                                {4, 0, 24, 20160101, 0},
                                {4, 0, 6, 20160102, 0}},
                               "accum 0-6",
                               1464},
                    LayoutCase{"buckets",
                               {"--layout", "buckets", "--step-hours", "3"},
                               "tp",
                               "kg m**-2",
                               "accum",
                               "unknown",
                               {{4, 0, 3, 20170101, 0},
                                {4, 0, 6, 20170101, 0},
                                {4, 0, 3, 20170101, 600},
                                {4, 0, 6, 20170101, 600},
                                {4, 0, 3, 20170101, 1200}},
                               "accum 0-3",
                               2920},
                    LayoutCase{"rate",
                               {"--layout", "rate"},
                               "prate",
                               "kg m**-2 s**-1",
                               "avg",
                               "unknown",
                               {{3, 0, 6, 20170101, 0}, {3, 0, 6, 20170101, 600}},
                               "avg 0-6",
                               1460},
                    LayoutCase{"temperature_ecmwf",
                               {"--var", "tmp", "--coding", "ecmwf"},
                               "2t",
                               "K",
                               "instant",
                               "unknown",
                               {{0, 0, 0, 20170101, 0}, {0, 0, 0, 20170101, 600}},
                               "instant 0",
                               1460}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// A record's value against the per-step file of the same seed and step: the value times
// `factor` is the sum of the per-step records `steps` (0-based), in mm.
struct ValueCase {
  const char* name;
  std::vector<std::string> args;  // the layout and its step hours
  long record;                    // 0-based
  // These are 0-based indices of the per-step records whose sum the layout record must match.
  std::vector<long> steps;
  // The factor turns the layout's unit into the per-step millimetres. It is 1000 for metres, 6 for
  // the last hour of a 6-hour step, and 21600 (6 * 3600 seconds) for a rate.
  double factor;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class SampleLayoutValues : public testing::TestWithParam<ValueCase> {};

TEST_P(SampleLayoutValues, HoldTheRainOfTheStepsOfTheirPeriod) {
  const ValueCase& c = GetParam();
  TempDir dir;
  // The per-step file uses the layout's own step hours, or 6 when the case gives none, so that its
  // records line up step for step with the layout's.
  std::vector<std::string> step_args = {"--step-hours", "6"};
  const auto hours = std::find(c.args.begin(), c.args.end(), "--step-hours");
  // The value to copy is the one that follows the --step-hours flag.
  if (hours != c.args.end()) step_args[1] = *(hours + 1);
  step_args.insert(step_args.end(), {"--frames", "12"});
  std::vector<std::string> layout_args = c.args;
  layout_args.insert(layout_args.end(), {"--frames", "12"});
  ASSERT_NO_FATAL_FAILURE(make_sample(dir, step_args, "steps.grb"));
  ASSERT_NO_FATAL_FAILURE(make_sample(dir, layout_args, "layout.grb"));
  const auto steps = wgrib_test::decode_grib1_values(dir / "steps.grb");
  const auto layout = wgrib_test::decode_grib1_values(dir / "layout.grb");
  ASSERT_EQ(steps.size(), 12u);
  ASSERT_GT(layout.size(), static_cast<std::size_t>(c.record));

  // The largest unmasked per-step value sets the packing scale for the tolerance.
  double largest = 0;
  for (const auto& values : steps) {
    for (const double v : values) {
      if (v != wgrib_test::fixture_missing) largest = std::max(largest, v);
    }
  }
  // Each decoded value is within half a packing step (of 2^-16 of the field's range) of what was
  // meant; the sum of n of them within n + 1 such steps.
  const double tolerance = static_cast<double>(c.steps.size() + 1) * largest / 32768.0;
  const std::vector<double>& got = layout[static_cast<std::size_t>(c.record)];
  double wettest = 0;
  for (std::size_t p = 0; p < got.size(); ++p) {
    double expected = 0;
    bool missing = false;
    for (const long k : c.steps) {
      const double v = steps[static_cast<std::size_t>(k)][p];
      missing = missing || v == wgrib_test::fixture_missing;
      expected += v;
    }
    // If any summed step is masked at a point, the layout record must be masked there too.
    if (missing) {
      EXPECT_EQ(got[p], wgrib_test::fixture_missing) << "point " << p;
      continue;
    }
    EXPECT_NEAR(got[p] * c.factor, expected, tolerance) << "point " << p;
    wettest = std::max(wettest, expected);
  }
  // This ensures the layout record holds some rain, so the comparison is not trivially met by dry
  // fields.
  EXPECT_GT(wettest, 1.0) << "the record must hold some rain for the comparison to bite";
}

// With 3-hour steps, forecast record 5 is P1 6 from the 12 UTC base, which covers steps 4 and 5.
// Last-hour record 1 ends at 06:00 and so covers the last hour of step 0. Bucket record 7 is the
// fourth cycle's 0-6 bucket, which covers steps 6 and 7.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SampleLayoutValues,
    testing::Values(
        ValueCase{"instant", {"--layout", "instant"}, 5, {5}, 1.0},
        ValueCase{"last_hour_first_of_the_year", {"--layout", "last-hour"}, 1, {0}, 6.0},
        ValueCase{"last_hour", {"--layout", "last-hour"}, 7, {6}, 6.0},
        ValueCase{"forecast_0_to_12", {"--layout", "forecast", "--step-hours", "3"}, 3, {0, 1, 2, 3}, 1000.0},
        ValueCase{"forecast_from_12_0_to_6", {"--layout", "forecast", "--step-hours", "3"}, 5, {4, 5}, 1000.0},
        ValueCase{"forecast_6_hour_steps", {"--layout", "forecast"}, 3, {2, 3}, 1000.0},
        ValueCase{"day_0_to_24", {"--layout", "day"}, 3, {0, 1, 2, 3}, 1000.0},
        ValueCase{"day_next_0_to_12", {"--layout", "day"}, 5, {4, 5}, 1000.0},
        ValueCase{"buckets_0_to_6", {"--layout", "buckets", "--step-hours", "3"}, 1, {0, 1}, 1.0},
        ValueCase{"buckets_second_cycle_0_to_3", {"--layout", "buckets", "--step-hours", "3"}, 2, {2}, 1.0},
        ValueCase{"buckets_fourth_cycle_0_to_6", {"--layout", "buckets", "--step-hours", "3"}, 7, {6, 7}, 1.0},
        ValueCase{"rate", {"--layout", "rate"}, 2, {2}, 21600.0},
        ValueCase{"step_in_metres", {"--coding", "ecmwf"}, 4, {4}, 1000.0}),
    [](const testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// The per-step layout holds the very values of the instants the generator wrote before it
// coded precipitation as accumulations: only the time keys differ.
TEST(SampleLayout, StepsHoldTheSameValuesAsInstants) {
  // Both files get the same seed and grid from make_sample, so any difference can only come from
  // the layout.
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(make_sample(dir, {"--frames", "6"}, "step.grb"));
  ASSERT_NO_FATAL_FAILURE(make_sample(dir, {"--layout", "instant", "--frames", "6"}, "instant.grb"));
  const auto step = wgrib_test::decode_grib1_values(dir / "step.grb");
  ASSERT_EQ(step.size(), 6u);
  EXPECT_EQ(step, wgrib_test::decode_grib1_values(dir / "instant.grb"));
  // The reference text dumps must also match exactly, not only the decoded values.
  EXPECT_EQ(wgrib_test::reference_dump(dir / "step.grb"), wgrib_test::reference_dump(dir / "instant.grb"));
}

}  // namespace
