/*
 * Reads quillmere-cfg's command line into one Command and supplies its usage text. parse_options
 * walks the arguments left to right and fills one Options value. Any argument that is not an
 * option becomes the single file name. An option that takes a value consumes the next argument as
 * well. The first help request, version request or error returns at once, so later arguments are
 * never looked at.
 */
#include "quillmere_cfg/cfg_options.h"

#include <cmath>
#include <limits>

namespace quillmere_cfg {

Command parse_options(std::span<const char* const> args) {
  using quillmere::UsageError;
  Options options;
  // Set by "--": from then on, every argument is taken as the file name, even one starting with
  // '-'.
  bool options_ended = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    // Whether an argument follows, so that an option's value at k + 1 can be read.
    const bool has_value = k + 1 < args.size();
    // A lone "-", an empty argument or one not starting with '-' names the file; with "a.grb
    // b.grb", b.grb is refused because a file is already set.
    if (options_ended || arg == "-" || arg.empty() || arg.front() != '-') {
      if (!options.file.empty()) return UsageError{"one GRIB file at a time"};
      options.file = std::string(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
    } else if (arg == "-h" || arg == "--help") {
      // Returned at once: "-h --bogus" gives help, while "--bogus -h" is a usage error.
      return quillmere::HelpRequest{};
    } else if (arg == "--version") {
      return quillmere::VersionRequest{};
    } else if (arg == "-o" || arg == "--output") {
      // The next argument is taken as the value even if it starts with '-', so "-o -" selects
      // standard output; only an empty one is refused.
      if (!has_value || *args[k + 1] == '\0')
        return UsageError{std::string(arg) + " takes a file name, or - for standard output"};
      options.output = args[++k];
    } else if (arg == "--projection" || arg == "--ellipsoid") {
      if (!has_value || *args[k + 1] == '\0') return UsageError{std::string(arg) + " takes a text"};
      (arg == "--projection" ? options.settings.projection : options.settings.ellipsoid) = args[++k];
    } else if (arg == "--time-step") {
      long hours = 0;
      // With no argument left, empty text goes to the same range check, so a missing value gets
      // the same message as a wrong one.
      const std::string_view value = has_value ? args[k + 1] : "";
      if (!quillmere::read_option_number(value, 1L, std::numeric_limits<long>::max(), hours)) {
        return UsageError{"--time-step takes a whole number of hours, 1 or more"};
      }
      options.settings.time_step = hours;
      // The value is skipped only after it has been accepted.
      ++k;
    } else if (arg == "--scale") {
      // The factor multiplies float values in quillmere: one a float makes 0 or infinite is no factor.
      double factor = 0;
      const std::string_view value = has_value ? args[k + 1] : "";
      // denorm_min as the lower bound refuses 0 and negatives; the float tests refuse 1e-50, which
      // becomes 0 as a float, and 1e40, which becomes infinite.
      if (!quillmere::read_option_number(value, std::numeric_limits<double>::denorm_min(),
                                         std::numeric_limits<double>::max(), factor) ||
          !(static_cast<float>(factor) > 0) || !std::isfinite(static_cast<float>(factor))) {
        return UsageError{"--scale takes a positive number, such as 1000 for metres"};
      }
      // Kept as a double; the float casts above only test that the factor survives as a float.
      options.settings.scale = factor;
      ++k;
    } else {
      // Any other argument starting with '-' ends up here, including joined forms such as
      // "-ofile".
      return UsageError{"unknown option '" + std::string(arg) + "'"};
    }
  }
  // Help and version return earlier, so only a real run needs the file.
  if (options.file.empty()) return UsageError{"no GRIB file given"};
  return options;
}

// Returns a view of a string literal, so it stays valid for the whole run.
std::string_view usage_text() noexcept {
  return "usage: quillmere-cfg [-o quillmere.cfg] [--projection TEXT] [--ellipsoid TEXT] [--time-step HOURS]\n"
         "                     [--scale N] [--] FILE.grb\n"
         "       quillmere-cfg --help | --version\n"
         "\n"
         "Writes the quillmere.cfg of FILE's grid (its first GRIB1 record) on standard output, each value\n"
         "followed by where it came from: the corner, counts and spacing of a regular latitude/longitude\n"
         "grid, NW when its rows run north to south, the time step between the first two records, the\n"
         "scale factor that makes precipitation mm per frame (m: 1000; kg m-2: 1; a rate per second: the\n"
         "seconds of a time step), and dK for kelvin. Grids r2c cannot hold as they are (reduced, Gaussian,\n"
         "rotated, projected, east to west) are refused with the command that regrids them.\n"
         "\n"
         "The variable is the field's (2t, tp, prate...), else the file name's, as quillmere reads it: tmp\n"
         "or pcp in characters 10 to 12 (glb_2017_tmp.grb). A temperature whose unit ecCodes does not know\n"
         "(CDO writes a NetCDF variable it cannot name so) gets dK when more than half of record 1's values\n"
         "are above 150, as quillmere judges its first frame. Refused: a field of unknown unit whose names\n"
         "say neither variable, and precipitation of a unit without a known factor (naming the cdo\n"
         "setparam that gives it one) unless --scale gives the factor.\n"
         "  -o, --output FILE   write it to FILE, put in place once whole: a refused FILE.grb leaves an\n"
         "                      earlier FILE as it was (- is standard output, the default)\n"
         "  --projection TEXT   the projection text of the r2c header (default LATLONG)\n"
         "  --ellipsoid TEXT    the ellipsoid text (default WGS84)\n"
         "  --time-step HOURS   the hours between records, for a file of one record\n"
         "  --scale N           the scale factor, a positive number, instead of the unit's (its comment\n"
         "                      says what the unit gives, if that differs)\n"
         "  --                  ends the options (for a FILE whose name starts with '-')\n"
         "Exit status: 0 when written, 1 when the file cannot be read or is refused, 2 on a wrong command\n"
         "line.\n";
}

}  // namespace quillmere_cfg
