/*
 * Turns the arguments after the program name into one Command, and builds the texts printed for
 * --help and --version. parse_command_line walks the arguments once, collecting options and file
 * names, and then chooses. A help or version request counts only when it stands alone; otherwise
 * exactly one file must have been named. Each refusal is returned as a UsageError carrying its
 * message, so the caller decides where it is printed.
 */
#include "run/command_line.h"

#include <string_view>
#include <vector>

#include "base/vector_unit.h"
#include "base/version.h"

namespace quillmere::run {

Command parse_command_line(std::span<const char* const> args) {
  bool options_ended = false;
  bool quiet = false;
  bool request = false;  // --help or --version, which take nothing else
  Command answer = ConvertFile{};
  std::vector<std::string_view> files;
  for (const std::string_view argument : args) {
    // After the first "--", every argument is taken as a file name, another "--" included.
    if (!options_ended && argument == "--") {
      options_ended = true;
    } else if (!options_ended && argument.size() > 1 && argument.front() == '-') {
      if (argument == "-h" || argument == "--help") {
        answer = HelpRequest{};
        request = true;
      } else if (argument == "--version") {
        answer = VersionRequest{};
        request = true;
      } else if (argument == "-q" || argument == "--quiet") {
        quiet = true;
      } else {
        // An unknown option ends the parse at once, even when --help comes later.
        return UsageError{"unknown option '" + std::string(argument) + "'"};
      }
    } else {
      files.push_back(argument);
    }
  }
  if (request) {
    // This counts every argument, not just the files, so "--help -q" and "--version --version" are
    // refused.
    if (args.size() > 1) return UsageError{"--help and --version take no other argument"};
    return answer;
  }
  // This is checked only after the loop, so options may come in any order; "-q" given alone ends
  // here.
  if (files.empty()) return UsageError{"no input file given"};
  if (files.size() > 1) {
    return UsageError{"one input file is converted at a time, " + std::to_string(files.size()) +
                      " arguments were given (convert-many converts many)"};
  }
  // The file name is copied into its own string here, because the collected views point into
  // `args`.
  return ConvertFile{std::string(files.front()), quiet};
}

std::string usage_text() {
  return "usage: quillmere [-q] [--] FILE   (FILE as glb_2017_pcp.grb: year in characters 5-8, key PCP or TMP\n"
         "                                  in 10-12; quillmere.cfg is read from the working folder)\n"
         "       quillmere --help | --version\n"
         "\n"
         "Converts FILE, a year of GRIB edition 1 grids of one variable, into the r2c frame file\n"
         "glb_<year>_<key>.r2c for KELVARIN, in the working folder; precipitation runs also write the\n"
         "yearly total <year>_sum_pcp.r2c. Also written: glb_nodes.xyz, fort.888, fort.777, temp.txt.\n"
         "The decoder is ./wgrib, else wgrib on the PATH, else the wgrib installed with quillmere.\n"
         "\n"
         "  -q, --quiet   standard output holds only the \"Normal ending\" of a run that ends well (no\n"
         "                banner, echoed configuration or inventory lines); warnings and errors\n"
         "                are on standard error, as always\n"
         "  --            ends the options (for a FILE whose name starts with '-')\n"
         "\n"
         "Environment:\n"
         "  QUILLMERE_RECORD_CHECK=warn  convert, with a warning, where a record check's stop offers it\n"
         "  FORT888, FORT777             other names for the side files fort.888 and fort.777\n"
         "  SOURCE_DATE_EPOCH            a fixed run date and time (seconds since 1970, UTC)\n"
         "  QUILLMERE_PORTABLE=1, QUILLMERE_NO_AVX512=1   keep to the portable loops, or to AVX2\n"
         "\n"
         "Exit status: 0 on a normal ending, 1 when the run stops on a failure, 2 on a wrong command line.\n";
}

std::string version_text() {
  std::string text = "quillmere " + std::string(project_version());
  // The revision part appears only when source_revision() is non-empty.
  if (!source_revision().empty()) text += " (revision " + std::string(source_revision()) + ")";
  text += "\nvector unit: " + std::string(vector_unit_name(vector_unit()));
  return text;
}

}  // namespace quillmere::run
