/*
 * Turns the command-line words into one Command: options, a help or version request, or a usage
 * error naming the first problem. The words are read left to right in a single pass. --help and
 * --version return as soon as they are met, the other words fill a DumpOptions, and the checks
 * that need the whole line come after the loop.
 */
#include "wgrib/dump_options.h"

namespace wgrib {

Command parse_dump_options(std::span<const char* const> args) {
  // An empty command line gets the same words as a line with options but no file.
  if (args.empty()) return UsageError{"no GRIB file given"};
  DumpOptions options;
  bool have_input = false;
  bool text = false;
  for (std::size_t k = 0; k < args.size(); ++k) {
    const std::string_view arg = args[k];
    const bool has_value = k + 1 < args.size();
    // The first of --help, --version or a fault, in left-to-right order, decides the result: "x
    // --help" gives help, while "--bogus --help" gives a usage error.
    if (arg == "--help") return HelpRequest{};
    if (arg == "--version") return VersionRequest{};
    if (arg == "-s") {
      options.short_inventory = true;
    } else if (arg == "-h") {
      options.header = true;
    } else if (arg == "-nh") {
      options.header = false;
    } else if (arg == "-text") {
      text = true;
    } else if (arg == "-d") {
      // -d accepts only the next word "all", and ++k uses it up so it is not also taken as the
      // file name.
      if (!has_value || std::string_view(args[k + 1]) != "all") {
        return UsageError{"-d takes 'all': every record is dumped (grib_copy -w selects records)"};
      }
      options.dump = true;
      ++k;
    } else if (arg == "-o") {
      if (!has_value || *args[k + 1] == '\0') return UsageError{"-o takes the name of the dump file"};
      options.output = args[++k];
    } else if (arg.size() > 1 && arg.front() == '-') {
      return UsageError{"unknown option '" + std::string(arg) + "'"};
    } else if (have_input) {
      return UsageError{"one GRIB file at a time: '" + options.input + "' and '" + std::string(arg) + "' were given"};
    } else if (arg.empty()) {
      return UsageError{"the GRIB file name is empty"};
    } else {
      options.input = std::string(arg);
      have_input = true;
    }
  }
  if (!have_input) return UsageError{"no GRIB file given"};
  // -text is required with -d all. On its own, -text is accepted and changes nothing else.
  if (options.dump && !text) return UsageError{"dumps are written as text only: add -text"};
  return options;
}

std::string_view usage_text() noexcept {
  return "usage: wgrib FILE                        the inventory: one line per GRIB1 record\n"
         "       wgrib -s FILE                     the short inventory\n"
         "       wgrib FILE -d all -text -o OUT    the inventory, and every record as text into OUT\n"
         "       wgrib --help | --version\n"
         "\n"
         "Inventory line: "
         "rec:offset:d=YYMMDDHH:NAME:kpds5=P:kpds6=L:kpds7=V:TR=t:P1=a:P2=b:TimeU=u:LEVEL:TIMERANGE:NAve=n\n"
         "(the numbers are the product definition octets); short: rec:offset:d=YYMMDDHH:NAME:LEVEL:TIMERANGE:NAve=n.\n"
         "The dump holds for each record a line \"Ni Nj\" (\"points 1\" for reduced grids; -nh leaves it out,\n"
         "-h keeps it, the default), then one value per line in stored order, missing points as 9.999e+20.\n"
         "GRIB2 messages are skipped (grib_set -s edition=1 IN OUT converts them). Built on ecCodes.\n"
         "Exit status: 0 when done, 1 when the file cannot be read or decoded, 2 on a wrong command line.\n";
}

}  // namespace wgrib
