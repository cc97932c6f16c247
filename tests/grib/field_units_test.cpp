// What a field's unit asks of the conversion: kelvin or not, and the factor that makes
// precipitation millimetres per frame.
#include "grib/field_units.h"

#include <gtest/gtest.h>

namespace quillmere::grib {
namespace {

TEST(FieldUnits, MillimetresPerFrameOfEachUnit) {
  const struct {
    const char* units;
    long step_hours;
    std::optional<long> factor;
  } cases[] = {
      {"m", 6, 1000},
      {"kg m**-2", 6, 1},
      {"kg m-2", 1, 1},
      {"mm", 3, 1},
      {"kg m**-2 s**-1", 6, 21600},
      {"kg m-2 s-1", 1, 3600},
      {"m s**-1", 6, 21600000},
      {"K", 6, std::nullopt},
      {"unknown", 6, std::nullopt},
      {"", 6, std::nullopt},
      {"M", 6, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(millimetre_factor(precipitation_unit(c.units), c.step_hours), c.factor) << c.units;
  }
}

TEST(FieldUnits, KelvinCelsiusAndUnknown) {
  EXPECT_TRUE(is_kelvin("K"));
  for (const char* units : {"k", "C", "deg C", "unknown", ""}) EXPECT_FALSE(is_kelvin(units)) << units;
  for (const char* units : {"C", "deg C", "Deg C", "degC", "degrees C", "°C"}) EXPECT_TRUE(is_celsius(units)) << units;
  // Kelvin, and units of no temperature (CDO writes a NetCDF variable it cannot match as pressure, Pa).
  for (const char* units : {"K", "Pa", "c", "m**2 s**-1", "unknown", ""}) EXPECT_FALSE(is_celsius(units)) << units;
  EXPECT_TRUE(is_unknown("unknown"));
  EXPECT_TRUE(is_unknown(""));
  EXPECT_FALSE(is_unknown("K"));
}

}  // namespace
}  // namespace quillmere::grib
