#pragma once
// quillmere-accumulate's command line, read into one value.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillmere_accumulate {

struct Options {
  std::optional<std::int64_t> step_hours;
  std::optional<std::int32_t> year;
  std::string input;
  std::string output;
};

// The options, or what is wrong with the command line; --help and --version as requests.
struct ParsedOptions {
  std::optional<Options> options;
  std::string error;
  bool help = false;
  bool version = false;
};

// Reads the arguments after the program name.
ParsedOptions parse_options(std::span<const char* const> args);

std::string_view usage_text() noexcept;

}  // namespace quillmere_accumulate
