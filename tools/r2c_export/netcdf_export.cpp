/*
 * Writes an r2c stream as a CF NetCDF file. write_netcdf builds the export axes from the header
 * and creates the file, and define declares every dimension, variable and attribute before
 * end_definitions switches the file to data mode. write_axes then writes the coordinates and their
 * bounds once, and lay_out puts each grid into north-to-south, west-to-east order, adding its fill
 * and too-wide cells to the shared ExportSummary. A total becomes one time step at mid-year; a
 * framed file is read and written frame by frame, with frame 1 read before the file is made
 * because its year sets the time units.
 */
#include "r2c_export/netcdf_export.h"

#include <netcdf.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "base/error.h"
#include "r2c_export/cell_values.h"
#include "r2c_export/cf_variable.h"
#include "r2c_export/frame_times.h"
#include "r2c_export/grid_axes.h"
#include "r2c_export/netcdf_file.h"

namespace r2c_export {
namespace {

using quillmere::r2c_read::FileKind;
using quillmere::r2c_read::Grid;
using quillmere::r2c_read::GridHeader;

// The hours a yearly total holds: the 365 days the frame clock counts, whatever the calendar.
constexpr double kYearHours = 365 * 24;

// Pads with leading zeros to four characters: year 987 gives "0987", while 12345 is left as it is.
std::string four_digits(std::int32_t year) {
  std::string text = std::to_string(year);
  return std::string(text.size() < 4 ? 4 - text.size() : 0, '0') + text;
}

// "WGS84", "WGS 84", "wgs-84".
bool names_wgs84(const std::string& ellipsoid) {
  // Keeps only letters and digits, upper-cased, so "wgs-84" and "WGS 84" both become "WGS84"; any
  // other ellipsoid leaves crs without the WGS84 parameters.
  std::string letters;
  for (const char c : ellipsoid) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) letters += static_cast<char>(std::toupper(c));
  }
  return letters == "WGS84";
}

// Ids of the variables define makes, -1 until defined; write_axes and write_netcdf write values
// through them.
struct Variables {
  int time = -1;
  int time_bounds = -1;
  int lat = -1;
  int lat_bounds = -1;
  int lon = -1;
  int lon_bounds = -1;
  int crs = -1;
  int data = -1;
};

// The time dimension is given length 0, which NetcdfFile makes unlimited, so frames can be
// appended without knowing their count; `year` fixes the epoch of the time units, so it must be
// known before this call.
Variables define(NetcdfFile& nc, const GridHeader& header, const ExportSettings& settings, std::int32_t year) {
  const CfVariable cf = cf_variable(header);
  const int time = nc.dimension("time", 0);
  const int lat = nc.dimension("lat", static_cast<std::size_t>(header.ycount));
  const int lon = nc.dimension("lon", static_cast<std::size_t>(header.xcount));
  const int nv = nc.dimension("nv", 2);
  Variables v;

  v.time = nc.double_variable("time", {time});
  nc.text_attribute(v.time, "standard_name", "time");
  nc.text_attribute(v.time, "long_name", header.kind == FileKind::total ? "middle of the year" : "frame stamp");
  // Year 2017 gives "hours since 2017-01-01 00:00:00", the unit of every value written to time.
  nc.text_attribute(v.time, "units", "hours since " + four_digits(year) + "-01-01 00:00:00");
  nc.text_attribute(v.time, "calendar", "standard");
  nc.text_attribute(v.time, "axis", "T");
  nc.text_attribute(v.time, "bounds", "time_bnds");
  v.time_bounds = nc.double_variable("time_bnds", {time, nv});

  v.lat = nc.double_variable("lat", {lat});
  nc.text_attribute(v.lat, "standard_name", "latitude");
  nc.text_attribute(v.lat, "long_name", "latitude of the cell centre");
  nc.text_attribute(v.lat, "units", "degrees_north");
  nc.text_attribute(v.lat, "axis", "Y");
  nc.text_attribute(v.lat, "bounds", "lat_bnds");
  v.lat_bounds = nc.double_variable("lat_bnds", {lat, nv});

  v.lon = nc.double_variable("lon", {lon});
  nc.text_attribute(v.lon, "standard_name", "longitude");
  nc.text_attribute(v.lon, "long_name", "longitude of the cell centre");
  nc.text_attribute(v.lon, "units", "degrees_east");
  nc.text_attribute(v.lon, "axis", "X");
  nc.text_attribute(v.lon, "bounds", "lon_bnds");
  v.lon_bounds = nc.double_variable("lon_bnds", {lon, nv});

  // A scalar with no dimensions: its attributes describe the grid mapping, and write_axes gives it
  // the value 0.
  v.crs = nc.int_variable("crs", {});
  nc.text_attribute(v.crs, "grid_mapping_name", "latitude_longitude");
  if (names_wgs84(header.ellipsoid)) {
    nc.double_attribute(v.crs, "semi_major_axis", 6378137.0);
    nc.double_attribute(v.crs, "inverse_flattening", 298.257223563);
    nc.double_attribute(v.crs, "longitude_of_prime_meridian", 0.0);
  }
  nc.text_attribute(v.crs, "long_name",
                    "projection " + header.projection + ", ellipsoid " + header.ellipsoid + " (the r2c header's)");

  // Time comes first because the classic format allows the unlimited dimension only in the first
  // place.
  v.data = nc.float_variable(cf.name, {time, lat, lon});
  nc.text_attribute(v.data, "standard_name", cf.standard_name);
  nc.text_attribute(v.data, "long_name", cf.long_name);
  nc.text_attribute(v.data, "units", cf.units);
  // The same value lay_out writes for missing cells, so readers mask exactly those.
  nc.float_attribute(v.data, "_FillValue", fill_value());
  // Written only when cf_variable gives one; an empty attribute is left out.
  if (!cf.cell_methods.empty()) nc.text_attribute(v.data, "cell_methods", cf.cell_methods);
  nc.text_attribute(v.data, "grid_mapping", "crs");
  nc.text_attribute(v.data, "comment", cf.comment);

  nc.text_attribute(NetcdfFile::kGlobal, "Conventions", "CF-1.8");
  nc.text_attribute(NetcdfFile::kGlobal, "title", settings.source + ": " + cf.long_name);
  nc.text_attribute(NetcdfFile::kGlobal, "source", settings.source);
  nc.text_attribute(NetcdfFile::kGlobal, "history", settings.history);
  // After this only values can be written; a later definition would fail in check and throw.
  nc.end_definitions();
  return v;
}

// Each bounds vector is handed to the library as nx (or ny) × 2 consecutive doubles starting at
// its first pair.
void write_axes(NetcdfFile& nc, const Variables& v, const ExportAxes& axes) {
  const std::size_t nx = axes.lon.size();
  const std::size_t ny = axes.lat.size();
  nc.put(v.lon, {0}, {nx}, axes.lon.data());
  nc.put(v.lat, {0}, {ny}, axes.lat.data());
  nc.put(v.lon_bounds, {0, 0}, {nx, 2}, axes.lon_bounds.front().data());
  nc.put(v.lat_bounds, {0, 0}, {ny, 2}, axes.lat_bounds.front().data());
  nc.put(v.crs, 0);
}

// Lays out one grid in the export's order, missing cells as fill, and counts them.
void lay_out(const Grid& grid, const ExportAxes& axes, std::vector<float>& out, ExportSummary& summary) {
  // Element j × nx + i holds export row j and column i, e.g. nx = 4, j = 1, i = 2 gives 6; the
  // file's row and column come from the axes, so the file's own order does not matter. `out` is
  // resized per call, so one buffer serves every frame.
  const std::size_t nx = axes.lon.size();
  out.resize(nx * axes.lat.size());
  for (std::size_t j = 0; j < axes.lat.size(); ++j) {
    const std::int32_t row = axes.file_row[j];
    for (std::size_t i = 0; i < nx; ++i) {
      const std::int32_t column = axes.file_column[i];
      const std::optional<float> value = cell_value(grid, row, column);
      out[j * nx + i] = value.value_or(fill_value());
      summary.missing += !value;
      summary.too_wide += grid.is_too_wide(row, column);
    }
  }
}

// Only slashes change: "2017/01/01 01:00" becomes "2017-01-01 01:00".
std::string iso_stamp(std::string stamp) {
  std::replace(stamp.begin(), stamp.end(), '/', '-');
  return stamp;
}

}  // namespace

// Shared by define's _FillValue attribute and lay_out's missing cells, so the two always agree.
float fill_value() { return NC_FILL_FLOAT; }

ExportSummary write_netcdf(quillmere::r2c_read::R2cStream& stream, const ExportSettings& settings,
                           const std::string& path, const std::string& shown) {
  const GridHeader& header = stream.header();
  const ExportAxes axes = export_axes(header);
  const std::size_t ny = axes.lat.size();
  const std::size_t nx = axes.lon.size();
  ExportSummary summary;
  std::vector<float> out;

  // The total grid is read before the file is created, so a read error throws before anything is
  // made at `path`.
  if (header.kind == FileKind::total) {
    const Grid grid = stream.read_total();
    NetcdfFile nc = NetcdfFile::create(path, shown);
    const Variables v = define(nc, header, settings, settings.total_year);
    write_axes(nc, v, axes);
    lay_out(grid, axes, out, summary);
    nc.put(v.data, {0, 0, 0}, {1, ny, nx}, out.data());
    // Middle 4380 hours, bounds 0 to 8760, all counted from 1 January of total_year.
    const double middle = kYearHours / 2;
    const double bounds[2] = {0, kYearHours};
    nc.put(v.time, {0}, {1}, &middle);
    nc.put(v.time_bounds, {0, 0}, {1, 2}, bounds);
    nc.close();
    summary.steps = 1;
    return summary;
  }

  // Frame 1 first: its year is the time unit's, which is defined before any value is written.
  Grid grid;
  // With no frame the error is thrown before NetcdfFile::create, so no output file is made.
  if (!stream.next_frame(&grid)) {
    throw quillmere::Error(stream.path(), 0, "the file holds no frames: there is nothing to export");
  }
  FrameTimes times(settings.step);
  // add is given the path and the frame's line so that its errors can name them; its result is the
  // value written to time.
  double time = times.add(stream.path(), grid.line, grid.date);
  NetcdfFile nc = NetcdfFile::create(path, shown);
  const Variables v = define(nc, header, settings, times.base_year());
  write_axes(nc, v, axes);
  summary.first_stamp = iso_stamp(grid.date);
  const double first_time = time;
  // Writes row k of time_bnds, the two bounds FrameTimes gives for that frame's time.
  const auto put_bounds = [&](std::size_t k, double frame_time) {
    const std::array<double, 2> bounds = times.bounds(frame_time);
    nc.put(v.time_bounds, {k, 0}, {1, 2}, bounds.data());
  };
  bool first_bounded = false;  // frame 1's bounds wait for the step, which frame 2 gives when --step does not
  do {
    // The frame number gives the time index: frame 1 is index 0.
    const auto k = static_cast<std::size_t>(grid.frame - 1);
    lay_out(grid, axes, out, summary);
    nc.put(v.data, {k, 0, 0}, {1, ny, nx}, out.data());
    nc.put(v.time, {k}, {1}, &time);
    // times.step() stays false until the step is known; frame 1's bounds are then written once
    // from first_time, and each later frame's as it comes, the k > 0 test keeping index 0 from
    // being written twice when --step gives the step in the first pass.
    if (times.step()) {
      if (!first_bounded) put_bounds(0, first_time);
      first_bounded = true;
      if (k > 0) put_bounds(k, time);
    }
    summary.last_stamp = iso_stamp(grid.date);
    // The frame number of the last frame written.
    summary.steps = grid.frame;
    if (!stream.next_frame(&grid)) break;
    time = times.add(stream.path(), grid.line, grid.date);
  } while (true);
  // Throwing here leaves the file unclosed, so the NetcdfFile destructor abandons it with
  // nc_abort.
  if (!times.step()) {
    throw quillmere::Error(stream.path(), 0,
                           "the file holds one frame, whose time step its stamp cannot tell: give it with --step "
                           "HOURS");
  }
  nc.close();
  return summary;
}

}  // namespace r2c_export
