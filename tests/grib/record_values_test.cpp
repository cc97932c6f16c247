// Record 1's values as quillmere-cfg reads them to tell kelvin from degrees C where the unit says
// nothing: the first GRIB1 record, its bitmap-missing points left out, against quillmere's
// thresholds of its first frame.
#include "grib/record_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/error.h"
#include "support/grib_fixtures.h"
#include "support/program_run.h"

namespace quillmere::grib {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Each case gives the counts value_shares must find (values, missing, above 150, below 100) and
// whether those counts look like kelvin. In "missing points left out", the two NaNs are missing
// and the other 3 are values: 250 and 260 are above 150 and -5 is below 100, so 2 of 3 are above
// 150, which is kelvin. With 2 of 4 above 150, the answer is not kelvin. Both thresholds are
// strict, and scale multiplies first: 27315 × 0.01 = 273.15.
TEST(ValueShares, CountsAgainstTheThresholdsOfTheFirstFrame) {
  const struct {
    const char* what;
    std::vector<double> values;
    double scale;
    ValueShares expected;
    bool kelvin;
  } cases[] = {
      {"winter and summer air in kelvin", {231.5, 273.15, 305.0}, 1, {3, 0, 3, 0}, true},
      {"the same in degrees C", {-41.65, 0.0, 31.85}, 1, {3, 0, 0, 3}, false},
      {"150 and 100 themselves are neither", {150.0, 100.0, 120.0}, 1, {3, 0, 0, 0}, false},
      {"missing points left out", {kNaN, 250.0, kNaN, 260.0, -5.0}, 1, {3, 2, 2, 1}, true},
      {"exactly half above 150 is not more than half", {250.0, 260.0, 10.0, 20.0}, 1, {4, 0, 2, 2}, false},
      {"hundredths of a kelvin, scaled", {27315.0, 25000.0}, 0.01, {2, 0, 2, 0}, true},
      {"every point missing", {kNaN, kNaN}, 1, {0, 2, 0, 0}, false},
      {"no points", {}, 1, {0, 0, 0, 0}, false},
  };
  // A missing point, being NaN, never counts as a value, and with no values at all the answer is
  // not kelvin.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ValueShares s = value_shares(c.values, c.scale);
    EXPECT_EQ(s.values, c.expected.values);
    EXPECT_EQ(s.missing, c.expected.missing);
    EXPECT_EQ(s.above_150, c.expected.above_150);
    EXPECT_EQ(s.below_100, c.expected.below_100);
    EXPECT_EQ(look_like_kelvin(s), c.kelvin);
  }
}

// A 3 x 2 record of `values` (fixture_missing marks a point missing by the bitmap).
std::string record(const std::vector<double>& values, bool bitmap = false) {
  // Six values fill the 3 × 2 grid. With the bitmap on, each point equal to fixture_missing is
  // written as missing.
  wgrib_test::RegularGrib g;
  g.ni = 3;
  g.nj = 2;
  g.parameter = 11;
  g.bitmap = bitmap;
  g.values = values;
  return wgrib_test::encode_regular_grib1(g);
}

// The cases check three things: only the first of two records is decoded, bitmap-missing points
// come back as NaN, and a GRIB2 message in front is passed over for the first GRIB1 record.
TEST(FirstRecordValues, TheFirstGrib1RecordAsDecoded) {
  const double m = wgrib_test::fixture_missing;
  const struct {
    const char* what;
    std::string bytes;
    std::vector<double> expected;  // NaN: missing
  } cases[] = {
      {"two records: the first",
       record({250, 251, 252, 253, 254, 255}) + record({1, 2, 3, 4, 5, 6}),
       {250, 251, 252, 253, 254, 255}},
      {"missing points by the bitmap", record({m, -3, 4, m, 10, 20}, true), {kNaN, -3, 4, kNaN, 10, 20}},
      {"a GRIB2 message first", wgrib_test::encode_grib2() + record({7, 8, 9, 10, 11, 12}), {7, 8, 9, 10, 11, 12}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh folder, so no case reads another's in.grb.
    const testing::WorkFolder folder;
    folder.write("in.grb", c.bytes);
    const std::vector<double> values = read_first_record_values(folder.file("in.grb"));
    // The sizes must agree before the index loop, or it would read past the shorter vector.
    ASSERT_EQ(values.size(), c.expected.size());
    for (std::size_t k = 0; k < values.size(); ++k) {
      // NaN never equals itself, so a missing point is checked with isnan and not by comparison.
      if (std::isnan(c.expected[k])) {
        EXPECT_TRUE(std::isnan(values[k])) << k;
      } else {
        EXPECT_DOUBLE_EQ(values[k], c.expected[k]) << k;
      }
    }
  }
}

// A text file and a GRIB2-only file give the same report. A file that does not exist gives the
// open failure with the system's reason. Every report begins with the path.
TEST(FirstRecordValues, AFileWithoutOneIsAnErrorNamingIt) {
  const testing::WorkFolder folder;
  folder.write("text.grb", "station,date,temperature\n");
  folder.write("grib2.grb", wgrib_test::encode_grib2());
  const struct {
    std::string file;
    std::string report;
  } cases[] = {
      {folder.file("text.grb"), folder.file("text.grb") + ": no GRIB1 record found"},
      {folder.file("grib2.grb"), folder.file("grib2.grb") + ": no GRIB1 record found"},
      {folder.file("none.grb"), folder.file("none.grb") + ": cannot open for reading: No such file or directory"},
  };
  for (const auto& c : cases) {
    try {
      read_first_record_values(c.file);
      // This is reached only when read_first_record_values returns without throwing.
      ADD_FAILURE() << c.file << ": no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.report(), c.report);
    }
  }
}

}  // namespace
}  // namespace quillmere::grib
