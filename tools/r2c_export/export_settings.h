#pragma once
// What an export takes besides the r2c file: the command line's settings and the texts that
// say where the output came from.

#include <cstdint>
#include <optional>
#include <string>

namespace r2c_export {

struct ExportSettings {
  std::optional<std::int32_t> step;  // --step: a frame file's time step in hours
  std::int32_t total_year = 0;       // the year of a yearly total file
  std::string source;                // the r2c file's name, without its folder
  std::string history;               // the program, its version and what it did
};

}  // namespace r2c_export
