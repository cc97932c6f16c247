/*
 * Parses the r2c-export command line into ExportOptions, or into a help, version or usage-error
 * result. It also builds the usage text and the default output name. parse_export_options walks
 * the arguments once, takes each option's value after an '=' or from the next argument, and keeps
 * the single input file. After the loop it fills in a default output and refuses standard output
 * for NetCDF.
 */
#include "r2c_export/export_options.h"

#include <cmath>
#include <filesystem>
#include <string_view>

#include "r2c_read/text_fields.h"

namespace r2c_export {
namespace {

using quillmere::r2c_read::parse_number;
using quillmere::r2c_read::quoted;

// A number of degrees, "+40" as well as "40".
std::optional<double> degrees(std::string_view text) {
  // "+40" becomes "40"; "+-40" is passed on whole, so stripping the plus cannot leave "-40".
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  return parse_number(text);
}

// "LON,LAT", each a finite number, the latitude within -90..90.
std::optional<Point> parse_point(std::string_view text) {
  // Only the first comma splits the text: "10,20,30" gives the latitude text "20,30", which is
  // left to degrees to accept or refuse.
  const std::size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  Point point;
  point.lon_text = std::string(text.substr(0, comma));
  point.lat_text = std::string(text.substr(comma + 1));
  const auto lon = degrees(point.lon_text);
  const auto lat = degrees(point.lat_text);
  // Only the latitude has bounds, -90..90 inclusive: "200,45" passes and "10,91" does not.
  if (!lon || !lat || std::fabs(*lat) > 90) return std::nullopt;
  point.lon = *lon;
  point.lat = *lat;
  return point;
}

}  // namespace

std::string usage_text() {
  return "usage: r2c-export FILE.r2c [-o OUT.nc] [--step HOURS] [--year YEAR]\n"
         "       r2c-export FILE.r2c --point LON,LAT [--point LON,LAT]... [-o OUT.csv|-]\n"
         "  Writes an r2c frame file, or a yearly total file, as NetCDF (CF-1.8): one time step\n"
         "  per frame, latitudes north to south, missing cells as _FillValue. With --point, writes\n"
         "  CSV instead: frame,date,lon,lat,cell_lon,cell_lat,value, a line per frame and point.\n"
         "  -o OUT          output file (default: FILE without .r2c + .nc, or .csv with --point,\n"
         "                  here); -o - is standard output, for CSV only\n"
         "  --point LON,LAT the cell holding this point (degrees east, degrees north); repeatable\n"
         "  --step HOURS    the frames' time step, for a frame file of one frame (otherwise the\n"
         "                  hours between its stamps)\n"
         "  --year YEAR     the year of a yearly total file (default: the first 4 characters of\n"
         "                  its name, 2017_sum_pcp.r2c)\n"
         "  --              ends the options\n";
}

std::string default_output(const std::string& input, bool csv) {
  std::string stem = std::filesystem::path(input).filename().string();
  // Only a lower-case ".r2c" ending is cut. "/data/2017_sum_pcp.r2c" gives "2017_sum_pcp.nc" in
  // the current folder, and "grid.R2C" gives "grid.R2C.nc".
  if (stem.ends_with(".r2c")) stem.resize(stem.size() - 4);
  return stem + (csv ? ".csv" : ".nc");
}

ParsedOptions parse_export_options(std::span<const char* const> args) {
  ExportOptions options;
  bool have_input = false;
  bool have_output = false;
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    // A lone "-" is not an option, so it is taken as the input name; after "--", every argument
    // is.
    if (!options_ended && arg.starts_with("-") && arg != "-") {
      if (arg == "--") {
        options_ended = true;
        continue;
      }
      // Help and version answer as soon as they are met. An error in an earlier argument is
      // reported instead, and an error in a later argument is never seen.
      if (arg == "-h" || arg == "--help") return HelpRequest{};
      if (arg == "--version") return VersionRequest{};
      std::string_view name = arg;
      std::optional<std::string_view> value;
      // Only long options take "=value": "-o=x" keeps the whole text as its name and is refused as
      // unknown.
      if (arg.starts_with("--") && arg.find('=') != std::string_view::npos) {
        name = arg.substr(0, arg.find('='));
        value = arg.substr(arg.find('=') + 1);
      }
      if (name != "-o" && name != "--point" && name != "--step" && name != "--year") {
        return UsageError{"unknown option " + quoted(arg)};
      }
      if (!value) {
        if (i + 1 >= args.size()) return UsageError{std::string(name) + " needs a value"};
        // The next argument is taken as the value even when it starts with '-', so "--point -10,5"
        // works.
        value = args[++i];
      }
      const auto bad = [&](const char* what) {
        return UsageError{std::string(name) + " " + quoted(*value) + ": expected " + what};
      };
      if (name == "-o") {
        if (value->empty()) return bad("a file name, or - for standard output");
        // A second -o is an error. Each --point adds a point. A repeated --step or --year keeps
        // the last value.
        if (have_output) return UsageError{"-o is given twice"};
        options.output = std::string(*value);
        have_output = true;
      } else if (name == "--point") {
        const auto point = parse_point(*value);
        if (!point) return bad("LON,LAT: two numbers of degrees, the latitude from -90 to 90");
        options.points.push_back(*point);
      } else if (name == "--step") {
        std::int32_t hours = 0;
        // 24 * 366 allows steps of 1 to 8784 hours, a leap year's hours.
        if (!quillmere::read_option_number(*value, 1, 24 * 366, hours)) return bad("a whole number of hours");
        options.step = hours;
      } else {
        std::int32_t year = 0;
        if (!quillmere::read_option_number(*value, 1, 9999, year)) return bad("a year from 1 to 9999");
        options.year = year;
      }
      continue;
    }
    if (have_input) return UsageError{"one r2c file at a time: " + quoted(arg) + " is a second one"};
    options.input = std::string(arg);
    have_input = true;
  }
  if (!have_input) return UsageError{"no r2c file given"};
  const bool csv = !options.points.empty();
  // The default is chosen after the loop because a --point may come after the file name and turn
  // the output into CSV.
  if (!have_output) options.output = default_output(options.input, csv);
  if (options.output == "-" && !csv) {
    return UsageError{
        "-o -: standard output takes the CSV of --point only; NetCDF is written to a file (-o OUT.nc; "
        "./- for a file named -)"};
  }
  return options;
}

}  // namespace r2c_export
