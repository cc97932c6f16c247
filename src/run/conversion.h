#pragma once
// The work of the file loop for the run's one input file: the progress lines, the node list,
// the decoder run and the dump reader, which drives the frame sequence.

#include <cstdint>
#include <optional>

#include "fields/grid.h"
#include "fields/side_files.h"
#include "fields/variable_steps.h"
#include "output/sink.h"
#include "output/staged_file.h"
#include "run/configuration.h"
#include "run/run_names.h"
#include "run/settings.h"

namespace quillmere::run {

// What a conversion leaves: SUM, the total of the frames, what the steps saw, and the node
// list, written and closed, to be put in place with the run's other outputs.
struct Conversion {
  fields::Grid SUM;
  fields::StepCounts counts;
  std::optional<output::StagedFile> node_list;
};

// Decodes the input file of `names`, checks its records against the frame calendar (records
// that do not fit it stop the run or are warned of, as `record_check` says), and converts its
// frames, stamped from 1 January of `run_year`, into `frame_file`, with the side files; the node
// list of the configured grid is written once the first frame has confirmed it. Frame 1 of a
// temperature run whose values contradict the kelvin code stops the run before it is written,
// unless `record_check` says to warn.
Conversion convert_file(const RunNames& names, const Configuration& cfg, std::int32_t run_year,
                        RecordCheckMode record_check, output::Sink& console, output::StagedFile& frame_file,
                        fields::SideFiles& side_files);

}  // namespace quillmere::run
