#pragma once
// quillmere-cfg's command line, read into one value.

#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/command_requests.h"
#include "quillmere_cfg/configuration_text.h"

namespace quillmere_cfg {

struct Options {
  std::string file;    // the GRIB file
  std::string output;  // -o FILE: written and put in place whole; empty or "-": standard output
  Settings settings;   // --projection, --ellipsoid, --time-step, --scale
};
using Command = std::variant<Options, quillmere::HelpRequest, quillmere::VersionRequest, quillmere::UsageError>;

// Reads the arguments after the program name, in order: the first that asks for help or the
// version, or is wrong, decides.
Command parse_options(std::span<const char* const> args);

// The usage, for --help (standard output) and after a usage error (standard error).
std::string_view usage_text() noexcept;

}  // namespace quillmere_cfg
