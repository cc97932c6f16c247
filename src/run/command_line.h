#pragma once
// The command line of quillmere: one input file, or --help, or --version.

#include <span>
#include <string>
#include <variant>

#include "base/command_requests.h"

namespace quillmere::run {

struct ConvertFile {
  std::string argument;
};
using Command = std::variant<ConvertFile, HelpRequest, VersionRequest, UsageError>;

// What `args` (the arguments after the program name) ask for. Any one argument other than
// -h, --help and --version is the input file, whatever its first character.
Command parse_command_line(std::span<const char* const> args);

// The usage, for --help (standard output) and after a usage error (standard error).
std::string usage_text();

// The version, the source revision when known, and the vector unit the loops use (two lines,
// the last without its line end).
std::string version_text();

}  // namespace quillmere::run
