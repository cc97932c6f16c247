#include "r2c_export/grid_axes.h"

#include <cmath>

namespace r2c_export {
namespace {

// The file's index of the cell along `axis` holding `value`, counting from the low end.
std::optional<std::int32_t> index_holding(const Axis& axis, double value) {
  const double from_low = (value - axis.low()) / std::fabs(axis.delta);
  if (!(from_low >= 0 && from_low <= axis.count)) return std::nullopt;
  const auto k = std::min(static_cast<std::int32_t>(std::floor(from_low)), axis.count - 1);
  return axis.delta > 0 ? k : axis.count - 1 - k;
}

}  // namespace

Axis x_axis(const quillmere::r2c_read::GridHeader& header) { return {header.xorigin, header.xdelta, header.xcount}; }

Axis y_axis(const quillmere::r2c_read::GridHeader& header) { return {header.yorigin, header.ydelta, header.ycount}; }

ExportAxes export_axes(const quillmere::r2c_read::GridHeader& header) {
  const Axis x = x_axis(header);
  const Axis y = y_axis(header);
  ExportAxes axes;
  for (std::int32_t i = 0; i < x.count; ++i) {
    // West to east: the file's order when xDelta > 0.
    const std::int32_t k = x.delta > 0 ? i : x.count - 1 - i;
    axes.file_column.push_back(k);
    axes.lon.push_back(x.centre(k));
    axes.lon_bounds.push_back({std::min(x.edge(k), x.edge(k + 1)), std::max(x.edge(k), x.edge(k + 1))});
  }
  for (std::int32_t j = 0; j < y.count; ++j) {
    // North to south: the file's order reversed when yDelta > 0.
    const std::int32_t k = y.delta > 0 ? y.count - 1 - j : j;
    axes.file_row.push_back(k);
    axes.lat.push_back(y.centre(k));
    axes.lat_bounds.push_back({std::max(y.edge(k), y.edge(k + 1)), std::min(y.edge(k), y.edge(k + 1))});
  }
  return axes;
}

std::optional<FileCell> cell_holding(const quillmere::r2c_read::GridHeader& header, double lon, double lat) {
  const Axis x = x_axis(header);
  // Into [low, low + 360): a grid spans at most one turn of the globe from its west edge.
  const double turns = std::floor((lon - x.low()) / 360.0);
  const double wrapped = lon - turns * 360.0;
  const auto column = index_holding(x, wrapped);
  const auto row = index_holding(y_axis(header), lat);
  if (!column || !row) return std::nullopt;
  return FileCell{*row, *column};
}

}  // namespace r2c_export
