#pragma once
// The yearly precipitation total file "<year>_sum_pcp.r2c": a header of 30 free-form
// records and the grid of totals, each times the scale factor, rounded to whole numbers.

#include "output/sink.h"
#include "run/run_context.h"

namespace quillmere::output {

// The file name for `year`: the year in 4 columns (blanks before a short year) and
// "_sum_pcp.r2c".
std::string total_file_name(std::int32_t year);

// For a PCP run: names the file in entry 300 of FLN, writes it and closes it. When it
// cannot be opened: the "unable to open" record on the console, then Error.
void write_total_file(run::RunContext& ctx, Sink& console);

}  // namespace quillmere::output
