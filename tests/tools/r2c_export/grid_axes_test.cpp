// Where an export puts the cells: centres and bounds west to east and north to south whatever the
// file's row and column order, and the cell that holds a point, on edges and across the
// antimeridian too.
#include "r2c_export/grid_axes.h"

#include <gtest/gtest.h>

namespace r2c_export_test {
namespace {

using quillmere::r2c_read::GridHeader;
using r2c_export::cell_holding;
using r2c_export::export_axes;
using r2c_export::FileCell;

// A 3 x 2 grid of 0.5 x 0.25 degree cells from -100 W to -98.5, 40 N to 40.5 N, laid out in the
// file from the corner given by the signs of the spacings.
GridHeader grid(double xdelta, double ydelta) {
  GridHeader h;
  h.xcount = 3;
  h.ycount = 2;
  h.xdelta = xdelta;
  h.ydelta = ydelta;
  h.xorigin = xdelta > 0 ? -100.0 : -98.5;
  h.yorigin = ydelta > 0 ? 40.0 : 40.5;
  return h;
}

struct Layout {
  const char* label;
  double xdelta;
  double ydelta;
  std::vector<std::int32_t> file_column;  // of the export's columns, west to east
  std::vector<std::int32_t> file_row;     // of the export's rows, north to south
};

class Layouts : public ::testing::TestWithParam<Layout> {};

TEST_P(Layouts, CellsComeOutWestToEastAndNorthToSouth) {
  const Layout& l = GetParam();
  const auto axes = export_axes(grid(l.xdelta, l.ydelta));
  EXPECT_EQ(axes.lon, (std::vector<double>{-99.75, -99.25, -98.75}));
  EXPECT_EQ(axes.lat, (std::vector<double>{40.375, 40.125}));
  using Bounds = std::vector<std::array<double, 2>>;
  EXPECT_EQ(axes.lon_bounds, (Bounds{{-100, -99.5}, {-99.5, -99}, {-99, -98.5}}));
  // Each row's second bound is the next row's first, as CF asks of contiguous cells.
  EXPECT_EQ(axes.lat_bounds, (Bounds{{40.5, 40.25}, {40.25, 40}}));
  EXPECT_EQ(axes.file_column, l.file_column);
  EXPECT_EQ(axes.file_row, l.file_row);

  // The same cells are found by their points.
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 2; ++j) {
      const auto cell = cell_holding(grid(l.xdelta, l.ydelta), axes.lon[i], axes.lat[j]);
      ASSERT_TRUE(cell.has_value());
      EXPECT_EQ(cell->column, l.file_column[i]);
      EXPECT_EQ(cell->row, l.file_row[j]);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Layouts,
                         ::testing::Values(Layout{"rows_northwards", 0.5, 0.25, {0, 1, 2}, {1, 0}},
                                           Layout{"rows_southwards", 0.5, -0.25, {0, 1, 2}, {0, 1}},
                                           Layout{"columns_westwards", -0.5, 0.25, {2, 1, 0}, {1, 0}},
                                           Layout{"both_reversed", -0.5, -0.25, {2, 1, 0}, {0, 1}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(CellHolding, EdgesGoToTheCellEastOrNorthAndTheOuterEdgesToTheCellAlongThem) {
  struct Case {
    const char* what;
    double lon;
    double lat;
    std::optional<std::pair<double, double>> centre;  // of the cell holding it; none: outside
  };
  const Case cases[] = {
      {"inside", -99.9, 40.1, {{-99.75, 40.125}}},
      {"between two columns: the east one", -99.5, 40.1, {{-99.25, 40.125}}},
      {"between two rows: the north one", -99.9, 40.25, {{-99.75, 40.375}}},
      {"the south-west corner", -100, 40, {{-99.75, 40.125}}},
      {"the north-east corner", -98.5, 40.5, {{-98.75, 40.375}}},
      {"east of the grid", -98.49, 40.1, std::nullopt},
      {"west of the grid", -100.01, 40.1, std::nullopt},
      {"south of the grid", -99.9, 39.99, std::nullopt},
      {"north of the grid", -99.9, 40.51, std::nullopt},
      {"a longitude one turn east", 260.1, 40.1, {{-99.75, 40.125}}},
      {"a longitude one turn west", -459.9, 40.1, {{-99.75, 40.125}}},
  };
  for (const Layout& l : {Layout{"", 0.5, 0.25, {}, {}}, Layout{"", -0.5, -0.25, {}, {}}}) {
    const GridHeader h = grid(l.xdelta, l.ydelta);
    for (const Case& c : cases) {
      const auto cell = cell_holding(h, c.lon, c.lat);
      const std::string shown =
          std::string(c.what) + " on " + std::to_string(l.xdelta) + " x " + std::to_string(l.ydelta);
      ASSERT_EQ(cell.has_value(), c.centre.has_value()) << shown;
      if (!cell) continue;
      const double x0 = h.xorigin + (cell->column + 0.5) * h.xdelta;
      const double y0 = h.yorigin + (cell->row + 0.5) * h.ydelta;
      EXPECT_EQ(x0, c.centre->first) << shown;
      EXPECT_EQ(y0, c.centre->second) << shown;
    }
  }
}

TEST(CellHolding, AGlobalGridFromZeroWrapsWesternLongitudes) {
  // quillmere's usual global layout: 8 x 5 cells of 45 degrees, the first centred on 0 and -90.
  GridHeader h;
  h.xcount = 8;
  h.ycount = 5;
  h.xdelta = 45;
  h.ydelta = 45;
  h.xorigin = -22.5;
  h.yorigin = -112.5;
  const std::pair<double, FileCell> cases[] = {
      {-100, FileCell{1, 6}},                            // 260 E: the cell centred on 270, at -45 N
      {-22.5, FileCell{1, 0}}, {337.5, FileCell{1, 0}},  // the same meridian as the west edge
      {337.4, FileCell{1, 7}}, {720, FileCell{1, 0}},
  };
  for (const auto& [lon, expected] : cases) {
    const auto cell = cell_holding(h, lon, -40);
    ASSERT_TRUE(cell.has_value()) << lon;
    EXPECT_EQ(cell->row, expected.row) << lon;
    EXPECT_EQ(cell->column, expected.column) << lon;
  }
}

}  // namespace
}  // namespace r2c_export_test
