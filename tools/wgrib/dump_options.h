#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/command_requests.h"

namespace wgrib {

// What one run does with the GRIB1 records of `input`: print the inventory (one line per
// record) on standard output, in the classic form or the short one, and when `dump` is set,
// write every record as text into `output` too.
struct DumpOptions {
  std::string input;
  bool short_inventory = false;  // -s
  bool dump = false;             // -d all
  bool header = true;            // -h (the default) / -nh: the "Ni Nj" line before each record's values
  std::string output = "dump";   // -o OUT
};
using quillmere::HelpRequest;
using quillmere::UsageError;
using quillmere::VersionRequest;
using Command = std::variant<DumpOptions, HelpRequest, VersionRequest, UsageError>;

// Reads the arguments after the program name, options and the file in any order:
//   wgrib FILE                        the inventory
//   wgrib -s FILE                     the short inventory
//   wgrib FILE -d all -text -o OUT    the inventory, and every record as text into OUT
// with -h (the default) or -nh for the dump's header lines, and --help, --version.
Command parse_dump_options(std::span<const char* const> args);

// The usage, for --help (standard output) and after a usage error (standard error).
std::string_view usage_text() noexcept;

}  // namespace wgrib
