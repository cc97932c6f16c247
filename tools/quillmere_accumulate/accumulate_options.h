#pragma once
// quillmere-accumulate's command line, read into one value.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/command_requests.h"

namespace quillmere_accumulate {

struct Options {
  std::optional<std::int64_t> step_hours;
  std::optional<std::int32_t> year;
  std::optional<std::int64_t> hours_ending;  // what a record holding no period holds
  std::vector<std::string> inputs;           // read in turn as one stream
  std::string output;
};

using Command = std::variant<Options, quillmere::HelpRequest, quillmere::VersionRequest, quillmere::UsageError>;

// Reads the arguments after the program name, in order: the first that asks for help or the
// version, or is wrong, decides.
Command parse_options(std::span<const char* const> args);

std::string_view usage_text() noexcept;

}  // namespace quillmere_accumulate
