#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wgrib {

// What one run dumps: every GRIB1 message of `input`, as text, into `output`.
struct DumpOptions {
  std::string input;
  std::string output;
};

// Reads the arguments after the program name. Only the exact form
// `FILE -d all -text -o OUT` is accepted; anything else yields nullopt.
std::optional<DumpOptions> parse_dump_options(std::span<const char* const> args);

// The usage message printed when parse_dump_options refuses the arguments.
std::string_view usage_text() noexcept;

}  // namespace wgrib
