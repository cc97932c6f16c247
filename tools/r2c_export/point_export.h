#pragma once
// The values of an r2c file at a few points, as CSV: a header line, then for each frame (or the
// yearly total) one line per point, in the order the points were given:
//   frame,date,lon,lat,cell_lon,cell_lat,value
//   1,2017-01-01 01:00,-100.5,40,-100.25,40.125,0.125
// frame: the frame number ("total" for a yearly total file); date: the frame's stamp as the r2c
// file writes it (one hour after the start of the step it holds), the year for a total; lon, lat:
// the point as given; cell_lon, cell_lat: the centre of the cell holding it; value: the cell's
// value with the file's decimals, empty when the cell is missing.

#include <string>
#include <vector>

#include "output/sink.h"
#include "r2c_export/export_options.h"
#include "r2c_export/export_settings.h"
#include "r2c_export/grid_axes.h"
#include "r2c_read/r2c_reader.h"

namespace r2c_export {

// A point with the cell that holds it.
struct PointCell {
  Point point;
  FileCell cell;
};

// The cell of each point in the grid of `header`; throws quillmere::Error naming `path` and the
// first point the grid does not cover, with the grid's extent.
std::vector<PointCell> locate_points(const quillmere::r2c_read::GridHeader& header, const std::string& path,
                                     const std::vector<Point>& points);

// Reads the grids of `stream`, whose header is read, one at a time and writes the CSV of `points`
// to `out`, its lines ended by LF. Returns the grids read.
std::int32_t write_points(quillmere::r2c_read::R2cStream& stream, const ExportSettings& settings,
                          const std::vector<PointCell>& points, quillmere::output::Sink& out);

}  // namespace r2c_export
