#include "quillmere_accumulate/accumulate_options.h"

namespace quillmere_accumulate {

Command parse_options(std::span<const char* const> args) {
  using quillmere::UsageError;
  Options options;
  std::optional<std::string> files[2];
  int file_count = 0;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    if (arg == "-h" || arg == "--help") return quillmere::HelpRequest{};
    if (arg == "--version") return quillmere::VersionRequest{};
    if (arg == "--step" || arg == "--year") {
      if (k + 1 >= args.size()) return UsageError{std::string(arg) + " needs a value"};
      const std::string_view value = args[++k];
      if (arg == "--step") {
        std::int64_t hours = 0;
        if (!quillmere::read_option_number(value, std::int64_t{1}, std::int64_t{24 * 366}, hours)) {
          return UsageError{"--step takes a whole number of hours, 1 or more"};
        }
        options.step_hours = hours;
      } else {
        std::int32_t year = 0;
        if (!quillmere::read_option_number(value, 1, 9999, year)) return UsageError{"--year takes a year, e.g. 2017"};
        options.year = year;
      }
    } else if (arg.size() > 1 && arg.front() == '-') {
      return UsageError{"unknown option '" + std::string(arg) + "'"};
    } else if (file_count == 2) {
      return UsageError{"one input and one output file"};
    } else {
      files[file_count++] = std::string(arg);
    }
  }
  if (file_count < 2) return UsageError{file_count == 0 ? "no input file given" : "no output file given"};
  options.input = *files[0];
  options.output = *files[1];
  if (options.input == options.output) return UsageError{"the output would overwrite the input"};
  return options;
}

std::string_view usage_text() noexcept {
  return "usage: quillmere-accumulate [--step HOURS] [--year YEAR] IN.grb OUT.grb\n"
         "       quillmere-accumulate --help | --version\n"
         "\n"
         "Reads a GRIB1 file of one precipitation field accumulated in any layout and writes a GRIB1 file whose\n"
         "records each hold the amount of one step of HOURS, in time order, so that quillmere converts it with\n"
         "time step HOURS. Records sharing a period start are one accumulation run (since the forecast start,\n"
         "since 00 UTC, buckets): their differences, in the order of their ends, are the amounts between\n"
         "consecutive ends; one record per period is its own amount. These periods must follow one another\n"
         "without overlap or gap (sort a file with grib_copy -B 'dataDate:i asc,dataTime:i asc,endStep:i asc')\n"
         "and are summed into steps aligned to 00:00 of 1 January. A cell missing in any record summed is\n"
         "missing; a negative difference within the packing precision is 0, a larger one stops.\n"
         "  --step HOURS   the step of the amounts written (default: the period the amounts come in)\n"
         "  --year YEAR    keep only the steps that start in YEAR (a forecast begun on 31 December adds\n"
         "                 hours before the year); incomplete steps at either end are always left out\n"
         "Each record written: the grid, parameter, table and centre of the input, time range 4, reference\n"
         "time = the step's start, P1 0, P2 = HOURS, the input's bitsPerValue (at least 16). OUT is written\n"
         "as OUT.partial and put in place at the end. A summary line on standard output: the layout found,\n"
         "the records read, the steps written, the cells set to 0.\n"
         "Exit status: 0 when written, 1 when the records cannot make amounts or a file cannot be read or\n"
         "written, 2 on a wrong command line.\n";
}

}  // namespace quillmere_accumulate
