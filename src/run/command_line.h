#pragma once
// The command line of quillmere: one input file (with -q, --quiet), or --help, or --version.

#include <span>
#include <string>
#include <variant>

#include "base/command_requests.h"

namespace quillmere::run {

struct ConvertFile {
  std::string argument;
  // Standard output holds only the "Normal ending" of a run that ends well: no banner, echo,
  // or inventory lines. Warnings and errors go to standard error as always.
  bool quiet = false;
};
using Command = std::variant<ConvertFile, HelpRequest, VersionRequest, UsageError>;

// What `args` (the arguments after the program name) ask for: options first (-q, --quiet;
// -h, --help and --version alone), then the input file; "--" ends the options, so that a file
// whose name starts with '-' can be named after it. Another argument starting with '-' (but
// "-" itself) is an unknown option.
Command parse_command_line(std::span<const char* const> args);

// The usage, for --help (standard output) and after a usage error (standard error).
std::string usage_text();

// The version, the source revision when known, and the vector unit the loops use (two lines,
// the last without its line end).
std::string version_text();

}  // namespace quillmere::run
