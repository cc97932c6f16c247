/*
 * Reads the command line in one pass, returning at the first help, version or wrong argument.
 * Every word that is not an option becomes a file; at the end, the last file is the output and the
 * others are the inputs, in their order. usage_text() holds the text printed for --help.
 */
#include "quillmere_accumulate/accumulate_options.h"

namespace quillmere_accumulate {

Command parse_options(std::span<const char* const> args) {
  using quillmere::UsageError;
  Options options;
  std::vector<std::string> files;
  bool options_ended = false;
  // "-" alone and every word after "--" count as files, so a file named "-x" can be given after
  // "--".
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    if (options_ended || arg == "-" || !arg.starts_with('-')) {
      files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    if (arg == "-h" || arg == "--help") return quillmere::HelpRequest{};
    if (arg == "--version") return quillmere::VersionRequest{};
    // The three options that take a value share the check for a missing value. The value is
    // consumed by advancing k, so it is never read as a file. A repeated option keeps its last
    // value.
    if (arg == "--step" || arg == "--year" || arg == "--hours-ending") {
      if (k + 1 >= args.size()) return UsageError{std::string(arg) + " needs a value"};
      const std::string_view value = args[++k];
      if (arg == "--year") {
        std::int32_t year = 0;
        // Years 1 to 9999 only.
        if (!quillmere::read_option_number(value, 1, 9999, year)) return UsageError{"--year takes a year, e.g. 2017"};
        options.year = year;
        continue;
      }
      std::int64_t hours = 0;
      // From 1 hour up to 24 * 366 = 8784, the hours of a leap year. One branch stores the value
      // into either --step or --hours-ending.
      if (!quillmere::read_option_number(value, std::int64_t{1}, std::int64_t{24 * 366}, hours)) {
        return UsageError{std::string(arg) + " takes a whole number of hours, 1 or more"};
      }
      (arg == "--step" ? options.step_hours : options.hours_ending) = hours;
    } else {
      return UsageError{"unknown option '" + std::string(arg) + "'"};
    }
  }
  // With no file at all the input is named as missing, and with one file the output is. For
  // example, "a.grb" alone gives "no output file given".
  if (files.size() < 2) return UsageError{files.empty() ? "no input file given" : "no output file given"};
  options.output = files.back();
  files.pop_back();
  // Names are compared as text only. accumulate() compares the files themselves, so the same file
  // given under another name is caught there. "-" is allowed only as the output, where it means
  // standard output.
  for (const std::string& input : files) {
    if (input == options.output) return UsageError{"the output would overwrite the input " + input};
    if (input == "-") return UsageError{"the input is read from files: - (standard input) is not one"};
  }
  options.inputs = std::move(files);
  return options;
}

std::string_view usage_text() noexcept {
  return "usage: quillmere-accumulate [--step HOURS] [--year YEAR] [--hours-ending HOURS] [--] IN.grb... OUT.grb\n"
         "       quillmere-accumulate --help | --version\n"
         "\n"
         "Reads GRIB files (edition 1 or 2) of one precipitation field accumulated in any layout, in turn\n"
         "as one stream, and writes a GRIB1 file whose records each hold the amount of one step of HOURS,\n"
         "in time order, so that quillmere converts it with time step HOURS. Give next year's file after\n"
         "this year's when the year's last hours are in its first records (ERA5's hourly tp, ERA5-Land).\n"
         "Averages (mean rates, running means since a start among them) are taken as their mean times\n"
         "their seconds, and each step is written as the mean rate over it (time range 3).\n"
         "Records sharing a period start are one accumulation run (since the forecast start, since 00 UTC,\n"
         "buckets): their differences, in the order of their ends, are the amounts between consecutive\n"
         "ends; one record per period is its own amount. These periods must follow one another without\n"
         "overlap or gap (sort a file with grib_copy -B 'dataDate:i asc,dataTime:i asc,endStep:i asc') and\n"
         "are summed into steps aligned to 00:00 of 1 January. A cell missing in any record summed is\n"
         "missing; a negative difference within the packing precision is 0, a larger one stops.\n"
         "  --step HOURS   the step of the amounts written (default: the period the amounts come in)\n"
         "  --year YEAR    keep only the steps that start in YEAR; the records wholly outside it are left\n"
         "                 out before their periods are checked (those before it only start a difference)\n"
         "  --hours-ending HOURS\n"
         "                 a record holding no period (an instant, or accum 0 as CDO writes a NetCDF\n"
         "                 variable) holds the amount of the HOURS ending at its time (1 for ERA5's tp)\n"
         "Incomplete steps at either end are left out, and named with the hours they lack.\n"
         "Each record written: the grid, parameter, table and centre of the input (GRIB2 made GRIB1 by\n"
         "ecCodes), time range 4, reference time = the step's start, P1 0, P2 = HOURS, the input's\n"
         "bitsPerValue (at least 16). OUT is written as OUT.partial and put in place at the end; OUT - is\n"
         "standard output. A summary line on standard output (standard error when OUT is -): the layout\n"
         "found, the records read, the steps written, those left out and why, the cells set to 0.\n"
         "  --             ends the options (for a file whose name starts with '-')\n"
         "Exit status: 0 when written, 1 when the records cannot make amounts or a file cannot be read or\n"
         "written, 2 on a wrong command line.\n";
}

}  // namespace quillmere_accumulate
