#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/command_requests.h"
#include "base/variable.h"

namespace make_sample_grib {

using quillmere::Variable;

// How precipitation records hold the rain, as the products users download do (see
// sample_usage_text() and sample_layouts.h).
enum class Layout { step, instant, last_hour, forecast, day, buckets, rate };

// Whose parameter table and units the records use: NCEP's (table 2, tp in kg m-2) or ECMWF's
// (table 128, tp in metres).
enum class Coding { ncep, ecmwf };

// Everything make_sample_grib is asked to produce.
struct SampleOptions {
  Variable variable = Variable::precipitation;
  int year = 2017;
  long frames = 0;  // 0: as many as fit in the year
  int step_hours = 6;
  int start_hour = 0;       // hour of 1 January of the first frame
  long ni = 360;            // points along a row, west to east from 0°E
  long nj = 181;            // rows, north (90°N) to south (90°S)
  long missing_every = -1;  // about 1 point in K missing; 0 none; -1 the variable's default
  long bits = 16;           // bitsPerValue of the simple packing
  long decimal_scale = 0;   // decimalScaleFactor
  std::uint64_t seed = 1;
  Layout layout = Layout::step;  // temperature: always instants
  Coding coding = Coding::ncep;  // without --coding: ecmwf for the forecast and day layouts
  std::string output;
};

// The options, or --help, --version or what is wrong with the command line.
using SampleCommand =
    std::variant<SampleOptions, quillmere::HelpRequest, quillmere::VersionRequest, quillmere::UsageError>;

// Reads the arguments after the program name (see sample_usage_text()).
// Rejects unknown options, malformed or out-of-range numbers, a missing -o, and a layout with a
// variable, step, start hour or coding it cannot be made with.
SampleCommand parse_sample_options(std::span<const char* const> args);

// Help text listing the options and their defaults.
std::string_view sample_usage_text() noexcept;

// The bitmap density actually used: options.missing_every, or the variable's
// default when it is -1 (precipitation has a few missing points, temperature none).
long effective_missing_every(const SampleOptions& options) noexcept;

}  // namespace make_sample_grib
