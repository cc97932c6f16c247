// The colour scales: where their ends fall, that 0 degrees C is the white middle of the
// temperature scale, and the values labelled on the colour bar.
#include "r2c_look/colour_scale.h"

#include <gtest/gtest.h>

#include "r2c_look/render.h"

namespace r2c_look_test {
namespace {

using r2c_look::ColourScale;
using r2c_look::Grid;
using r2c_look::Rgb;

// The grid is one row with one cell per value, and every too-wide flag is cleared so that a test
// can set a flag by index afterwards.
Grid grid_of(r2c_look::Variable variable, std::vector<float> values) {
  Grid g;
  g.header.variable = variable;
  g.header.xcount = static_cast<std::int32_t>(values.size());
  g.header.ycount = 1;
  g.values = std::move(values);
  g.too_wide.assign(g.values.size(), 0);
  return g;
}

// The result is the smallest of 1, 2, 2.5 or 5 times a power of ten that is not below the value.
// For example, 2.6 gives 5 and 24.6 gives 25. Zero or less gives 1, and 1e-9 gives 0.001.
TEST(NiceCeiling, OneTwoTwoAndAHalfFiveTimesAPowerOfTen) {
  const std::pair<double, double> cases[] = {{0, 1},      {-3, 1},      {0.3, 0.5},    {1, 1},       {1.01, 2},
                                             {2.4, 2.5},  {2.6, 5},     {5, 5},        {5.5, 10},    {24.6, 25},
                                             {800, 1000}, {1598, 2000}, {0.047, 0.05}, {1e-9, 0.001}};
  for (const auto& [value, expected] : cases) EXPECT_DOUBLE_EQ(r2c_look::nice_ceiling(value), expected) << value;
}

// The -1 cell is missing and the last cell is flagged too wide, so the largest value counted is
// 3.2, rounded up to 5. Ticks fall at quarters of the range, and values outside it take the colour
// of the nearer end.
TEST(Scale, PrecipitationFromZeroToTheRoundedLargestValueIgnoringMissingAndTooWide) {
  Grid g = grid_of(r2c_look::Variable::precipitation, {0.0f, 3.2f, -1.0f, 0.0f});
  g.too_wide[3] = 1;
  const ColourScale s = ColourScale::for_grid(g, std::nullopt);
  EXPECT_EQ(s.low(), 0);
  EXPECT_EQ(s.high(), 5);
  EXPECT_EQ(s.ticks(), (std::vector<double>{0, 1.25, 2.5, 3.75, 5}));
  EXPECT_EQ(s.colour(0), (Rgb{255, 255, 217}));
  EXPECT_EQ(s.colour(5), (Rgb{8, 29, 88}));
  EXPECT_EQ(s.colour(99), (Rgb{8, 29, 88}));
  EXPECT_EQ(s.colour(-1.5), (Rgb{255, 255, 217}));
}

// The largest size, 22.65, rounds up to 25, giving a range from -25 to 25 with 0 in the middle.
TEST(Scale, TemperatureSymmetricAroundZeroWhichIsWhite) {
  const Grid g = grid_of(r2c_look::Variable::temperature, {-22.65f, 3.0f, 0.0f});
  const ColourScale s = ColourScale::for_grid(g, std::nullopt);
  EXPECT_EQ(s.low(), -25);
  EXPECT_EQ(s.high(), 25);
  EXPECT_EQ(s.colour(0), (Rgb{247, 247, 247}));
  const Rgb cold = s.colour(-10);
  const Rgb warm = s.colour(10);
  EXPECT_GT(cold.b, cold.r);
  EXPECT_GT(warm.r, warm.b);
  EXPECT_EQ(s.colour(-25), (Rgb{33, 102, 172}));
  EXPECT_EQ(s.colour(25), (Rgb{178, 24, 43}));

  // A given half-range of 40 replaces the one taken from the values, giving ticks at quarters from
  // -40 to 40.
  const ColourScale fixed = ColourScale::for_grid(g, 40.0);
  EXPECT_EQ(fixed.ticks(), (std::vector<double>{-40, -20, 0, 20, 40}));
}

// Negative zero prints as 0, and 0.2 × 3 / 4, which is not exactly 0.15 as a double, still prints
// as 0.15.
TEST(Labels, ShortestTextUpToSixDigits) {
  EXPECT_EQ(r2c_look::value_label(0), "0");
  EXPECT_EQ(r2c_look::value_label(-0.0), "0");
  EXPECT_EQ(r2c_look::value_label(12.5), "12.5");
  EXPECT_EQ(r2c_look::value_label(-40), "-40");
  EXPECT_EQ(r2c_look::value_label(0.2 * 3 / 4), "0.15");
  EXPECT_EQ(r2c_look::value_label(2000), "2000");
}

}  // namespace
}  // namespace r2c_look_test
