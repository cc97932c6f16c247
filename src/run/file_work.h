#pragma once
// The per-file work of the file loop and the end of the run, joined here so that the run
// sequence reads as one list of steps.

#include "output/sink.h"
#include "run/run_context.h"

namespace quillmere::run {

// Decodes the input file and converts its frames into `frame_file`.
void process_input_file(RunContext& ctx, output::Sink& console, output::Sink& frame_file);

// After the frame file is closed: the yearly total file of a precipitation run.
void finish_run(RunContext& ctx, output::Sink& console);

}  // namespace quillmere::run
