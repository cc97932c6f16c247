#pragma once
// Where the cells of an r2c grid lie. The header's origin is the grid's corner, the outer edge of
// the file's first column and first row (quillmere.cfg's x and y origin: the first cell centre
// less half a spacing), and the file's columns and rows run from it by xDelta and yDelta: rows
// northwards when yDelta > 0 (quillmere's usual layout, the file's first row the southernmost),
// southwards when it is negative. An export lays the cells out west to east and north to south,
// whatever the file's order, as a map is drawn and as GDAL and QGIS show a grid north up.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "r2c_read/r2c_grid.h"

namespace r2c_export {

// One axis of the grid: cell k of the file (0-based) spans origin + k x delta to origin +
// (k + 1) x delta.
struct Axis {
  double origin = 0;
  double delta = 0;
  std::int32_t count = 0;

  // The edge of the file's cells k - 1 and k (k = 0 and count: the outer edges).
  double edge(std::int32_t k) const { return origin + k * delta; }
  double centre(std::int32_t k) const { return origin + (k + 0.5) * delta; }
  // The lowest and highest coordinate the axis covers.
  double low() const { return delta > 0 ? edge(0) : edge(count); }
  double high() const { return delta > 0 ? edge(count) : edge(0); }
};

Axis x_axis(const quillmere::r2c_read::GridHeader& header);
Axis y_axis(const quillmere::r2c_read::GridHeader& header);

// The cells in the export's order: longitudes ascending, latitudes descending.
struct ExportAxes {
  std::vector<double> lon;                        // centres, west to east
  std::vector<double> lat;                        // centres, north to south
  std::vector<std::array<double, 2>> lon_bounds;  // west edge, east edge
  std::vector<std::array<double, 2>> lat_bounds;  // north edge, south edge: each cell's second is the next one's first
  std::vector<std::int32_t> file_column;          // the file's column of each export column
  std::vector<std::int32_t> file_row;             // the file's row of each export row
};

ExportAxes export_axes(const quillmere::r2c_read::GridHeader& header);

// The cell of the file holding a point, by the file's row and column.
struct FileCell {
  std::int32_t row = 0;
  std::int32_t column = 0;
};

// The cell holding (lon, lat), or nothing when the grid does not cover it. A longitude is taken
// modulo 360 into the grid's range (-100 is 260 on a grid from 0 to 360). Cells hold their west
// and south edges: a point on the edge between two cells is in the cell east or north of it; on
// the grid's east or north outer edge, in the cell along it.
std::optional<FileCell> cell_holding(const quillmere::r2c_read::GridHeader& header, double lon, double lat);

}  // namespace r2c_export
