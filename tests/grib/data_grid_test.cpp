// The grid of a GRIB file's first record as an r2c grid sees it: the cell size from the first and
// last points, which GRIB1 rounds to a thousandth of a degree as it does the increments.
#include "grib/data_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace quillmere::grib {
namespace {

TEST(SimplestCellSize, TheSimplestValueThePointsAllow) {
  const struct {
    double estimate;
    double tolerance;
    double expected;
  } cases[] = {
      {1.0, 1e-6, 1.0},
      {0.25, 1e-6, 0.25},
      {2.5000004, 1e-6, 2.5},
      {0.0624984, 0.001 / 319, 0.0625},     // 1/16 degree over 320 columns, its points rounded
      {0.08333054, 0.001 / 239, 1.0 / 12},  // 1/12 degree over 240 columns
      {0.1250012, 0.001 / 100, 0.125},
      {0.062, 1e-7, 0.062},  // a grid of 0.062 degrees stays one
      {0.011, 1e-6, 0.011},
      {0.1234567, 1e-9, 0.1234567},  // nothing simpler that close
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(simplest_cell_size(c.estimate, c.tolerance), c.expected) << c.estimate;
  }
}

TEST(SimplestDecimal, TheFewestPlacesWithinTheTolerance) {
  const struct {
    double value;
    double tolerance;
    double expected;
  } cases[] = {
      {-110.00025, 0.00047, -110},           // a 1/16 degree grid's corner from its rounded first centre
      {-109.958 - 1.0 / 24, 0.00047, -110},  // a 1/12 degree grid's
      {39.99975, 0.00047, 40},
      {-0.5, 0.00047, -0.5},  // not -1 nor 0
      {-0.125, 0.00047, -0.125},
      {-179.875, 0.00047, -179.875},
      {9.8873, 0.00047, 9.887},
      {-0.0001, 0.00047, 0},         // no "-0"
      {0.1234567, 1e-9, 0.1234567},  // nothing that close
  };
  for (const auto& c : cases) {
    const double d = simplest_decimal(c.value, c.tolerance);
    EXPECT_DOUBLE_EQ(d, c.expected) << c.value;
    EXPECT_FALSE(std::signbit(d) && d == 0) << c.value;
  }
}

GribFacts facts(long ni, long nj, double first_lat, double first_lon, double last_lat, double last_lon,
                double i_increment, double j_increment, bool j_scans_positively) {
  GribFacts f;
  f.grid_type = "regular_ll";
  f.ni = ni;
  f.nj = nj;
  f.first_latitude = first_lat;
  f.first_longitude = first_lon;
  f.last_latitude = last_lat;
  f.last_longitude = last_lon;
  f.i_increment = i_increment;
  f.j_increment = j_increment;
  f.j_scans_positively = j_scans_positively;
  return f;
}

TEST(DataGrid, CellSizeCornerAndRowOrderOfTheGridsUsersHave) {
  const struct {
    std::string what;
    GribFacts f;
    double x_cell, y_cell, west_edge, south_edge;
    bool north_to_south;
  } cases[] = {
      {"global 1 degree, north first", facts(360, 181, 90, 0, -90, 359, 1, 1, false), 1, 1, -0.5, -90.5, true},
      {"ERA5 quarter degree", facts(1440, 721, 90, 0, -90, 359.75, 0.25, 0.25, false), 0.25, 0.25, -0.125, -90.125,
       true},
      {"crop at 250 to 257 east, as CDO writes it", facts(8, 5, 41, 250, 45, 257, 1, 1, true), 1, 1, -110.5, 40.5,
       false},
      // cdo remapbil to a 1/16 degree basin grid: GRIB1 keeps -100.03125 as -100.031 and the
      // increment 0.0625 as 0.062.
      {"1/16 degree", facts(320, 160, 40.031, -100.031, 49.969, -80.094, 0.062, 0.062, true), 0.0625, 0.0625,
       -100.031 - 0.03125, 40.031 - 0.03125, false},
      {"1/12 degree", facts(240, 120, 40.042, 0.042, 49.958, 19.958, 0.083, 0.083, true), 1.0 / 12, 1.0 / 12,
       0.042 - 1.0 / 24, 40.042 - 1.0 / 24, false},
      {"across the date line", facts(41, 3, 10, 170, 9, -170, 0.5, 0.5, false), 0.5, 0.5, 169.75, 8.75, true},
      {"one column, one row", facts(1, 1, 45, 10, 45, 10, 0.25, 0.25, true), 0.25, 0.25, 9.875, 44.875, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const DataGrid g = data_grid(c.f);
    EXPECT_EQ(g.columns, c.f.ni);
    EXPECT_EQ(g.rows, c.f.nj);
    EXPECT_DOUBLE_EQ(g.x_cell, c.x_cell);
    EXPECT_DOUBLE_EQ(g.y_cell, c.y_cell);
    EXPECT_NEAR(g.west_edge, c.west_edge, 1e-9);
    EXPECT_NEAR(g.south_edge, c.south_edge, 1e-9);
    EXPECT_EQ(g.north_to_south, c.north_to_south);
    EXPECT_GT(g.edge_tolerance, 0.0);
    EXPECT_LT(g.edge_tolerance, 0.001);
  }
}

}  // namespace
}  // namespace quillmere::grib
