/*
 * Writes the CSV of values at points. locate_points turns each point into its file cell once, from
 * the header alone, throwing at the first point outside the grid. write_points formats each
 * point's unchanging columns once, then for the total, or for each frame the stream yields,
 * write_lines writes one line per point. grid_prefix gives the frame and date columns, and
 * cell_value with value_text the value, left empty when the cell is missing.
 */
#include "r2c_export/point_export.h"

#include <algorithm>
#include <charconv>

#include "base/error.h"
#include "r2c_export/cell_values.h"

namespace r2c_export {
namespace {

using quillmere::r2c_read::FileKind;
using quillmere::r2c_read::Grid;

// The shortest text that reads back as `value`.
std::string number_text(double value) {
  char text[32];
  // Without a format, to_chars gives the shortest text that reads back; if it fails, the result is
  // empty.
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, ec == std::errc() ? end : text);
}

// "frame,date," for the lines of one grid.
std::string grid_prefix(const Grid& grid, const ExportSettings& settings) {
  // A total line begins "total,2017," when total_year is 2017.
  if (grid.header.kind == FileKind::total) return "total," + std::to_string(settings.total_year) + ",";
  std::string date = grid.date;
  std::replace(date.begin(), date.end(), '/', '-');
  return std::to_string(grid.frame) + "," + date + ",";
}

void write_lines(const Grid& grid, const ExportSettings& settings, const std::vector<PointCell>& points,
                 const std::vector<std::string>& point_texts, quillmere::output::Sink& out) {
  const std::string prefix = grid_prefix(grid, settings);
  for (std::size_t p = 0; p < points.size(); ++p) {
    const FileCell& cell = points[p].cell;
    const std::optional<float> value = cell_value(grid, cell.row, cell.column);
    out.write(prefix);
    out.write(point_texts[p]);
    // A missing cell leaves the value column empty, the line ending with the comma from
    // point_texts.
    if (value) out.write(value_text(grid.header, *value));
    out.write("\n");
  }
}

}  // namespace

std::vector<PointCell> locate_points(const quillmere::r2c_read::GridHeader& header, const std::string& path,
                                     const std::vector<Point>& points) {
  std::vector<PointCell> located;
  for (const Point& point : points) {
    const std::optional<FileCell> cell = cell_holding(header, point.lon, point.lat);
    if (!cell) {
      // The axes are built only for the message, whose extent runs from low() to high() whatever
      // the sign of each delta.
      const Axis x = x_axis(header);
      const Axis y = y_axis(header);
      throw quillmere::Error(path, 0,
                             "--point " + point.lon_text + "," + point.lat_text +
                                 " lies outside the grid, which covers longitudes " + number_text(x.low()) + " to " +
                                 number_text(x.high()) + " and latitudes " + number_text(y.low()) + " to " +
                                 number_text(y.high()));
    }
    located.push_back({point, *cell});
  }
  return located;
}

std::int32_t write_points(quillmere::r2c_read::R2cStream& stream, const ExportSettings& settings,
                          const std::vector<PointCell>& points, quillmere::output::Sink& out) {
  const Axis x = x_axis(stream.header());
  const Axis y = y_axis(stream.header());
  // "lon,lat,cell_lon,cell_lat," of each point, the same for every grid.
  std::vector<std::string> point_texts;
  for (const PointCell& p : points) {
    // The centre comes from the file's column: origin -101, delta 0.5, column 1 gives -100.25.
    point_texts.push_back(p.point.lon_text + "," + p.point.lat_text + "," + number_text(x.centre(p.cell.column)) + "," +
                          number_text(y.centre(p.cell.row)) + ",");
  }
  // The header line is written before any grid is read.
  out.write("frame,date,lon,lat,cell_lon,cell_lat,value\n");
  if (stream.header().kind == FileKind::total) {
    write_lines(stream.read_total(), settings, points, point_texts, out);
    return 1;
  }
  Grid grid;
  while (stream.next_frame(&grid)) write_lines(grid, settings, points, point_texts, out);
  return stream.frames_read();
}

}  // namespace r2c_export
