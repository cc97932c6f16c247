// quillmere-cfg: writes the quillmere.cfg of a GRIB1 file's grid on standard output.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <variant>

#include "base/command_requests.h"
#include "base/error.h"
#include "base/version.h"
#include "configuration_text.h"
#include "grib_facts.h"

namespace {

constexpr const char* kUsage =
    "usage: quillmere-cfg [--projection TEXT] [--ellipsoid TEXT] [--time-step HOURS] FILE.grb > quillmere.cfg\n"
    "       quillmere-cfg --help | --version\n"
    "\n"
    "Writes the quillmere.cfg of FILE's grid (its first GRIB1 record) on standard output, each value\n"
    "followed by where it came from: the corner, counts and spacing of a regular latitude/longitude\n"
    "grid, NW when its rows run north to south, the time step between the first two records, the\n"
    "scale factor that makes precipitation mm per frame (m: 1000; kg m-2: 1; a rate per second: the\n"
    "seconds of a time step), and dK for kelvin. Grids r2c cannot hold as they are (reduced, Gaussian,\n"
    "rotated, projected, east to west) are refused with the command that regrids them.\n"
    "  --projection TEXT   the projection text of the r2c header (default LATLONG)\n"
    "  --ellipsoid TEXT    the ellipsoid text (default WGS84)\n"
    "  --time-step HOURS   the hours between records, for a file of one record\n"
    "Exit status: 0 when written, 1 when the file cannot be read or its grid is refused, 2 on a wrong\n"
    "command line.\n";

int usage_error(const std::string& message) { return quillmere::answer_usage_error("quillmere-cfg", message, kUsage); }

}  // namespace

int main(int argc, char** argv) {
  quillmere_cfg::Settings settings;
  std::string file;
  for (int k = 1; k < argc; ++k) {
    const std::string_view arg = argv[k];
    const bool has_value = k + 1 < argc;
    if (arg == "-h" || arg == "--help") return quillmere::answer_help(kUsage);
    if (arg == "--version") return quillmere::answer_version(quillmere::tool_version("quillmere-cfg"));
    if (arg == "--projection" || arg == "--ellipsoid") {
      if (!has_value || *argv[k + 1] == '\0') return usage_error(std::string(arg) + " takes a text");
      (arg == "--projection" ? settings.projection : settings.ellipsoid) = argv[++k];
    } else if (arg == "--time-step") {
      long hours = 0;
      const std::string_view value = has_value ? argv[k + 1] : "";
      const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), hours);
      if (ec != std::errc() || end != value.data() + value.size() || hours < 1) {
        return usage_error("--time-step takes a whole number of hours, 1 or more");
      }
      settings.time_step = hours;
      ++k;
    } else if (arg.size() > 1 && arg.front() == '-') {
      return usage_error("unknown option '" + std::string(arg) + "'");
    } else if (!file.empty()) {
      return usage_error("one GRIB file at a time");
    } else {
      file = std::string(arg);
    }
  }
  if (file.empty()) return usage_error("no GRIB file given");
  try {
    const auto result = quillmere_cfg::configuration_text(quillmere_cfg::read_grib_facts(file), settings);
    if (const auto* refusal = std::get_if<quillmere_cfg::Refusal>(&result)) {
      report_error(quillmere::Error(file, 0, refusal->text));
      return 1;
    }
    const auto& configuration = std::get<quillmere_cfg::Configuration>(result);
    for (const std::string& warning : configuration.warnings) quillmere::report_warning(warning);
    const std::string& text = configuration.text;
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
      report_error(quillmere::Error("", 0, "cannot write the configuration to standard output"));
      return 1;
    }
    return 0;
  } catch (const quillmere::Error& e) {
    report_error(e);
    return 1;
  }
}
