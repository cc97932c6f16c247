#pragma once
// The yearly precipitation total file "<year>_sum_pcp.r2c": a header of 30 free-form
// records and the grid of totals as accumulated, in the frames' unit (their values were
// scaled before they were summed), rounded to whole numbers.

#include <cstdint>
#include <string_view>

#include "output/r2c_grid.h"
#include "output/r2c_layout.h"
#include "output/sink.h"
#include "output/staged_file.h"

namespace quillmere::output {

// What the total file says besides the totals.
struct TotalFile {
  std::int32_t year = 0;  // of the file name, in 4 columns (blanks before a short year)
  std::string_view PROJECTION;
  std::string_view ELLIPSOID;
  R2cGrid grid;                  // its counts are those of the totals
  std::string_view domain_code;  // "NW": rows written last row first
};

// The name of the total file of `year`: "2017_sum_pcp.r2c".
std::string total_file_name(std::int32_t year);

// Writes the total file of `SUM` and closes it; returns it for the run to put in place with
// its other outputs. When it cannot be opened: the "unable to open" record on the console,
// then Error.
StagedFile write_total_file(const TotalFile& total, const GridRows& SUM, Sink& console);

}  // namespace quillmere::output
