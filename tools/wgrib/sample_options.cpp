/*
 * Turns make_sample_grib's arguments into SampleOptions, taking each option's value from the
 * argument after it, so a later repeat of an option overrides the earlier one. The first unknown
 * option, missing value or bad value ends parsing with a message and no options; "-h", "--help" or
 * "--version" end it at once with the matching flag. After the loop the output file is required
 * and the grid size is bounded. Alongside sit the usage text and the resolution of the default for
 * --missing-every.
 */
#include "sample_options.h"

#include <charconv>

namespace wgrib::sample {
namespace {

// The whole text must parse and lie in [min, max]; on failure `value` keeps what it held. "12x"
// fails because parsing stops at 'x', and "+5" fails because from_chars takes no leading plus
// sign.
template <typename Number>
bool read_number(std::string_view text, Number min, Number max, Number& value) {
  Number parsed{};
  const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
  if (result.ec != std::errc() || result.ptr != text.data() + text.size() || parsed < min || parsed > max) {
    return false;
  }
  value = parsed;
  return true;
}

}  // namespace

ParsedSampleOptions parse_sample_options(std::span<const char* const> args) {
  SampleOptions options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view name = args[i];
    // Options before it have already been checked, so an earlier bad option is reported instead of
    // the help.
    if (name == "-h" || name == "--help") return {std::nullopt, {}, true, false};
    if (name == "--version") return {std::nullopt, {}, false, true};
    if (i + 1 >= args.size()) {
      return {std::nullopt, "option " + std::string(name) + " needs a value"};
    }
    // The next argument is taken as the value whatever it looks like: "-o --help" writes to a file
    // named "--help".
    const std::string_view value = args[++i];
    bool ok = true;
    if (name == "--var") {
      if (value == "pcp") {
        options.variable = Variable::precipitation;
      } else if (value == "tmp") {
        options.variable = Variable::temperature;
      } else {
        ok = false;
      }
    } else if (name == "--year") {
      ok = read_number(value, 1901, 2099, options.year);
    } else if (name == "--frames") {
      ok = read_number(value, 1L, 1000000L, options.frames);
    } else if (name == "--step-hours") {
      ok = read_number(value, 1, 24 * 366, options.step_hours);
    } else if (name == "--start-hour") {
      ok = read_number(value, 0, 23, options.start_hour);
    } else if (name == "--ni") {
      ok = read_number(value, 2L, 100000L, options.ni);
    } else if (name == "--nj") {
      ok = read_number(value, 2L, 100000L, options.nj);
    } else if (name == "--missing-every") {
      // Only 0 and up are accepted, so a negative value can only be the struct's default, which
      // effective_missing_every replaces.
      ok = read_number(value, 0L, 1000000000L, options.missing_every);
    } else if (name == "--bits") {
      ok = read_number(value, 1L, 32L, options.bits);
    } else if (name == "--decimal") {
      ok = read_number(value, -20L, 20L, options.decimal_scale);
    } else if (name == "--seed") {
      ok = read_number(value, std::uint64_t{0}, ~std::uint64_t{0}, options.seed);
    } else if (name == "-o") {
      options.output = value;
      // An empty name is refused even though it has been stored; the options are then discarded
      // with the error.
      ok = !value.empty();
    } else {
      return {std::nullopt, "unknown option " + std::string(name)};
    }
    if (!ok) {
      return {std::nullopt, "bad value '" + std::string(value) + "' for " + std::string(name)};
    }
  }
  if (options.output.empty()) {
    return {std::nullopt, "no output file given (-o FILE)"};
  }
  // Each side may reach 100000, but their product is capped: 10000 x 10000 passes, 10000 x 10001
  // is "grid too large".
  if (options.ni * options.nj > 100'000'000L) {
    return {std::nullopt, "grid too large"};
  }
  return {options, {}};
}

std::string_view sample_usage_text() noexcept {
  return "usage: make_sample_grib [options] -o FILE\n"
         "       make_sample_grib --help | --version\n"
         "Writes a year of synthetic GRIB edition 1 fields, for demos, tests and benchmarks.\n"
         "  --var pcp|tmp        precipitation in mm (tp, default) or 2 m temperature in K (2t)\n"
         "  --year Y             year of the frames (default 2017)\n"
         "  --frames N           number of messages (default: all that fit in the year)\n"
         "  --step-hours H       hours between frames (default 6)\n"
         "  --start-hour H       hour of 1 January of the first frame (default 0)\n"
         "  --ni N --nj N        grid size (default 360 x 181: 1 degree, 90N..90S, 0E..359E)\n"
         "  --missing-every K    about 1 point in K missing by bitmap, the same points in\n"
         "                       every frame; 0 for none (default: 50 for pcp, 0 for tmp)\n"
         "  --bits B             bitsPerValue (default 16)\n"
         "  --decimal D          decimalScaleFactor (default 0)\n"
         "  --seed S             seed of the weather (default 1); same seed, same file\n"
         "Exit status: 0 when written, 1 when the file cannot be written, 2 on a wrong command line.\n";
}

// A value given on the command line, 0 included, stands; otherwise precipitation gets about 1
// missing point in 50 and temperature none, as the usage text says.
long effective_missing_every(const SampleOptions& options) noexcept {
  if (options.missing_every >= 0) {
    return options.missing_every;
  }
  return options.variable == Variable::precipitation ? 50 : 0;
}

}  // namespace wgrib::sample
