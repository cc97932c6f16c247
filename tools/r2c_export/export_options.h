#pragma once
// The command line of r2c-export.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "base/command_requests.h"

namespace r2c_export {

// A --point LON,LAT: the numbers, and the text as typed, which the CSV repeats so that its lines
// join back to the list the points came from.
struct Point {
  double lon = 0;
  double lat = 0;
  std::string lon_text;
  std::string lat_text;
};

struct ExportOptions {
  std::string input;                 // the r2c file
  std::string output;                // -o OUT; "-" is standard output (CSV only)
  std::vector<Point> points;         // --point LON,LAT, in the order given: CSV instead of NetCDF
  std::optional<std::int32_t> step;  // --step HOURS: the frames' time step, for a file of one frame
  std::optional<std::int32_t> year;  // --year YEAR: the year of a yearly total file
};

using quillmere::HelpRequest;
using quillmere::UsageError;
using quillmere::VersionRequest;

using ParsedOptions = std::variant<ExportOptions, HelpRequest, VersionRequest, UsageError>;

// Parses the arguments after the program name: FILE [-o OUT] [--point LON,LAT]... [--step HOURS]
// [--year YEAR] in any order, "--name value" or "--name=value"; "--" ends the options, so that
// a file whose name starts with '-' can be given. Without -o the output is the file's name
// without ".r2c" (and without its folder) plus ".nc", or ".csv" with --point. "-o -" is
// standard output, for CSV alone: NetCDF needs a file it can seek in.
ParsedOptions parse_export_options(std::span<const char* const> args);

// The usage text, ending in a line end.
std::string usage_text();

// The default output name for `input`: see parse_export_options.
std::string default_output(const std::string& input, bool csv);

}  // namespace r2c_export
