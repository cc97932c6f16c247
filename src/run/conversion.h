#pragma once
// The work of the file loop for the run's one input file: the progress lines, the node list,
// the decoder run and the dump reader, which drives the frame sequence.

#include <cstdint>

#include "fields/grid.h"
#include "fields/side_files.h"
#include "fields/variable_steps.h"
#include "output/sink.h"
#include "run/configuration.h"
#include "run/run_names.h"

namespace quillmere::run {

// What a conversion leaves: SUM, the total of the frames, and what the steps saw.
struct Conversion {
  fields::Grid SUM;
  fields::StepCounts counts;
};

// Decodes the input file of `names`, checks its records against the frame calendar, and
// converts its frames, stamped from 1 January of `run_year`, into `frame_file`, with the side files.
Conversion convert_file(const RunNames& names, const Configuration& cfg, std::int32_t run_year, output::Sink& console,
                        output::Sink& frame_file, fields::SideFiles& side_files);

}  // namespace quillmere::run
