/*
 * Parses the command line into a SampleCommand: a help request, a version request, a usage error
 * or a set of options. The loop reads option and value pairs, checks each value against its range,
 * and lets a repeated option overwrite the earlier one. After the loop come the cross-checks, the
 * defaults for layout and coding, and then layout_conflict. sample_usage_text documents the same
 * options, and effective_missing_every applies the per-variable default for the bitmap.
 */
#include "make_sample_grib/sample_options.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <utility>

#include "make_sample_grib/sample_layouts.h"

namespace make_sample_grib {
namespace {

// The spellings accepted after --layout, searched one by one.
constexpr std::array<std::pair<std::string_view, Layout>, 7> layout_names = {{
    {"step", Layout::step},
    {"instant", Layout::instant},
    {"last-hour", Layout::last_hour},
    {"forecast", Layout::forecast},
    {"day", Layout::day},
    {"buckets", Layout::buckets},
    {"rate", Layout::rate},
}};

std::optional<Layout> layout_named(std::string_view name) {
  for (const auto& [text, layout] : layout_names) {
    if (text == name) return layout;
  }
  return std::nullopt;
}

}  // namespace

SampleCommand parse_sample_options(std::span<const char* const> args) {
  using quillmere::UsageError;
  SampleOptions options;
  std::optional<Layout> layout;
  std::optional<Coding> coding;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view name = args[i];
    // The loop returns at the first error, so -h or --version is answered only if no earlier
    // argument failed.
    if (name == "-h" || name == "--help") return quillmere::HelpRequest{};
    if (name == "--version") return quillmere::VersionRequest{};
    // Every option apart from -h, --help and --version takes a value.
    static constexpr std::string_view kTakingValues[] = {
        "--var",           "--year", "--frames",  "--step-hours", "--start-hour", "--ni",     "--nj",
        "--missing-every", "--bits", "--decimal", "--seed",       "--layout",     "--coding", "-o"};
    // Unknown names are rejected before any value is read.
    if (std::find(std::begin(kTakingValues), std::end(kTakingValues), name) == std::end(kTakingValues)) {
      return UsageError{"unknown option " + std::string(name)};
    }
    if (i + 1 >= args.size()) {
      return UsageError{"option " + std::string(name) + " needs a value"};
    }
    // The next argument is always taken as the value, even if it begins with a dash. For example,
    // -o - is accepted as a file name.
    const std::string_view value = args[++i];
    bool ok = true;
    if (name == "--var") {
      // The file keys only, as the file names hold them: pcp or tmp.
      ok = false;
      for (const Variable variable : {Variable::precipitation, Variable::temperature}) {
        if (value == quillmere::file_key(variable)) {
          options.variable = variable;
          ok = true;
        }
      }
    } else if (name == "--year") {
      ok = quillmere::read_option_number(value, 1901, 2099, options.year);
    } else if (name == "--frames") {
      ok = quillmere::read_option_number(value, 1L, 1000000L, options.frames);
    } else if (name == "--step-hours") {
      // Up to 24 * 366 hours, one step covering a whole leap year.
      ok = quillmere::read_option_number(value, 1, 24 * 366, options.step_hours);
    } else if (name == "--start-hour") {
      ok = quillmere::read_option_number(value, 0, 23, options.start_hour);
    } else if (name == "--ni") {
      ok = quillmere::read_option_number(value, 2L, 100000L, options.ni);
    } else if (name == "--nj") {
      ok = quillmere::read_option_number(value, 2L, 100000L, options.nj);
    } else if (name == "--missing-every") {
      // An explicit 0 turns the mask off. effective_missing_every uses the per-variable default
      // only for a negative value, and this range never sets one.
      ok = quillmere::read_option_number(value, 0L, 1000000000L, options.missing_every);
    } else if (name == "--bits") {
      ok = quillmere::read_option_number(value, 1L, 32L, options.bits);
    } else if (name == "--decimal") {
      ok = quillmere::read_option_number(value, -20L, 20L, options.decimal_scale);
    } else if (name == "--seed") {
      // Accepts the whole range of uint64.
      ok = quillmere::read_option_number(value, std::uint64_t{0}, ~std::uint64_t{0}, options.seed);
    } else if (name == "--layout") {
      layout = layout_named(value);
      ok = layout.has_value();
    } else if (name == "--coding") {
      if (value == "ncep") {
        coding = Coding::ncep;
      } else if (value == "ecmwf") {
        coding = Coding::ecmwf;
      } else {
        ok = false;
      }
    } else if (name == "-o") {
      options.output = value;
      ok = !value.empty();
    } else {
      // Reached only by a name that is in kTakingValues but has no branch here.
      return UsageError{"unknown option " + std::string(name)};
    }
    if (!ok) {
      // Every rejected value, whether out of range or unknown, gets this one message.
      return UsageError{"bad value '" + std::string(value) + "' for " + std::string(name)};
    }
  }
  if (options.output.empty()) {
    return UsageError{"no output file given (-o FILE)"};
  }
  // The cap keeps point indices within the uint32 mask of the generator.
  if (options.ni * options.nj > 100'000'000L) {
    return UsageError{"grid too large"};
  }
  // layout stays optional until here, so a --layout that was given can be told apart from the
  // default step.
  if (layout && options.variable != Variable::precipitation) {
    return UsageError{"--layout is for precipitation (--var pcp); temperatures are instants"};
  }
  options.layout = layout.value_or(Layout::step);
  // The coding default depends on the layout, so it is set after the layout.
  options.coding = coding.value_or(default_coding(options.layout));
  // Checked after the defaults are filled in. For example, rate with no --coding gets NCEP and
  // passes.
  if (std::string conflict = layout_conflict(options); !conflict.empty()) {
    return UsageError{std::move(conflict)};
  }
  return options;
}

std::string_view sample_usage_text() noexcept {
  // The help text. Its defaults and layout rules must match the parsing above and layout_conflict.
  return "usage: make_sample_grib [options] -o FILE\n"
         "       make_sample_grib --help | --version\n"
         "Writes a year of synthetic GRIB edition 1 fields, for demos, tests and benchmarks.\n"
         "  --var pcp|tmp        precipitation (tp, default) or 2 m temperature in K (2t: instants\n"
         "                       valid at the step starts, TR 0)\n"
         "  --layout NAME        how the precipitation records hold the rain of the steps of H hours,\n"
         "                       as the products users download do:\n"
         "      step             each step's amount: TR 4, P1 0, P2 H, reference = the step start\n"
         "                       (default)\n"
         "      instant          each step's amount coded as an instant: TR 0, P1 0, reference =\n"
         "                       the step start\n"
         "      last-hour        at each step start T, the one hour ending at T (ERA5 hourly data\n"
         "                       taken every H hours): TR 4, P1 0, P2 1, reference T - 1 hour\n"
         "      forecast         forecasts from 00 and 12 UTC at steps H, 2H .. 12, each holding the\n"
         "                       rain since the forecast start (ERA-Interim, MARS): TR 0, P1 = step\n"
         "      day              the rain since 00 UTC of each day, 0-H, 0-2H .. 0-24 (ERA5-Land):\n"
         "                       TR 4, reference 00 UTC, P1 0, P2 = H, 2H .. 24\n"
         "      buckets          0-3 and 0-6 of the 6-hour cycles from 00, 06, 12 and 18 UTC (GFS\n"
         "                       APCP): TR 4, reference = the cycle start\n"
         "      rate             each step's mean rate in kg m-2 s-1 (reanalysis PRATE, parameter\n"
         "                       59): TR 3, P1 0, P2 H, reference = the step start\n"
         "                       The rain is the same in every layout: a step's amount falls evenly\n"
         "                       over its hours, and a record holds the sum of its hours. forecast\n"
         "                       needs H dividing 12, day H dividing 24, buckets H = 3, and all three\n"
         "                       --start-hour 0.\n"
         "  --coding ncep|ecmwf  ncep: centre 7, table 2, tp = 61 in kg m-2 (mm), 2t = 11 at 2 m;\n"
         "                       ecmwf: centre 98, table 128, tp = 228 in metres, 2t = 167 (default:\n"
         "                       ecmwf for forecast and day, else ncep; rate needs ncep)\n"
         "  --year Y             year of the records (default 2017)\n"
         "  --frames N           number of records (default: those of the year: one per step starting\n"
         "                       in it, for last-hour per step start T in it; for forecast, day and\n"
         "                       buckets every record of the forecasts, days or cycles starting in it)\n"
         "  --step-hours H       hours of a step, between frames (default 6)\n"
         "  --start-hour H       hour of 1 January at which the first step starts (default 0)\n"
         "  --ni N --nj N        grid size (default 360 x 181: 1 degree, 90N..90S, 0E..359E)\n"
         "  --missing-every K    about 1 point in K missing by bitmap, the same points in\n"
         "                       every frame; 0 for none (default: 50 for pcp, 0 for tmp)\n"
         "  --bits B             bitsPerValue (default 16)\n"
         "  --decimal D          decimalScaleFactor (default 0)\n"
         "  --seed S             seed of the weather (default 1); same seed, same file\n"
         "  -o FILE              the file, put in place once whole; - is standard output\n"
         "Exit status: 0 when written, 1 when the file cannot be written, 2 on a wrong command line.\n";
}

long effective_missing_every(const SampleOptions& options) noexcept {
  // A negative value means the option was not given; anything else, 0 included, is used as it
  // stands.
  if (options.missing_every >= 0) {
    return options.missing_every;
  }
  // A default of 1 in 50 points missing for precipitation; temperature has no mask by default.
  return options.variable == Variable::precipitation ? 50 : 0;
}

}  // namespace make_sample_grib
