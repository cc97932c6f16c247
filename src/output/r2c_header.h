#pragma once
// The header block of the r2c frame file ("EnSim 1.0" ASCII r2c), as KELVARIN reads it, and
// the console's Info lines of the run clock.

#include <string_view>

#include "base/local_clock.h"
#include "base/variable.h"
#include "output/r2c_grid.h"
#include "output/sink.h"

namespace quillmere::output {

// What the header says of the grid and its variable.
struct R2cHeader {
  Variable variable = Variable::precipitation;
  std::string_view PROJECTION;  // 16 characters
  std::string_view ELLIPSOID;   // 16 characters
  R2cGrid grid;
};

// The two console Info lines with the run time and date of `clock`.
void write_info_lines(Sink& console, const ClockText& clock);

// Prints the Info lines of `clock` on `console` and writes the 29-line header of `header`,
// created at `clock`, to `unit`.
void WRITE_HEADER(const R2cHeader& header, const ClockText& clock, Sink& unit, Sink& console);

}  // namespace quillmere::output
