#pragma once
// Reading quillmere.cfg: twelve records, one value each, by position, each echoed on the
// console as soon as it is read. The configuration is read once and then only read.

#include <cstdint>
#include <string>

#include "output/r2c_grid.h"
#include "output/sink.h"

namespace quillmere::run {

inline constexpr const char* kConfigurationFile = "quillmere.cfg";

// The values of quillmere.cfg, one per record in this order.
struct Configuration {
  output::R2cGrid grid;  // records 1 to 6: xOrigin, yOrigin, xcount, ycount, xDelta, yDelta
  std::string PROJECTION = std::string(16, ' ');
  std::string ELLIPSOID = std::string(16, ' ');
  std::int32_t time_step = 0;  // hours between frames
  float scale_factor = 0.0f;
  std::string domain_code = std::string(2, ' ');  // "NW": grids written last row first
  std::string kelvin_code = std::string(2, ' ');  // "dK": decoded temperatures in kelvin
};

// "configuration record 5 (xDelta)": record `record` (1 to 12) of quillmere.cfg, as messages
// name it.
std::string configuration_record_text(int record);

// "`quillmere-cfg -o quillmere.cfg FILE`", FILE ready to paste into a shell: the command that
// writes a configuration fitting the input FILE, as messages give it. Not a redirection: the
// shell would empty the configuration before quillmere-cfg could refuse FILE, where -o replaces
// it only with a whole new one.
std::string configuration_command(const std::string& input);

// Reads `path` (normally quillmere.cfg in the working folder), echoing every value on
// `console`. A missing file is not created. Throws Error, after the console lines the run
// shows for it, when the file cannot be opened, ends early or holds a malformed value, when
// the time step is missing or not positive, when a cell size (xDelta, yDelta) is 0 or not
// finite, or when the grid has more cells than a 32-bit node number can count.
Configuration read_configuration(output::Sink& console, const std::string& path = kConfigurationFile);

}  // namespace quillmere::run
