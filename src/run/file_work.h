#pragma once
// The per-file work of the file loop: the progress lines, the node list, the decoder run and
// the dump reader, which drives the frame sequence.

#include "fields/side_files.h"
#include "output/sink.h"
#include "run/run_context.h"

namespace quillmere::run {

// Decodes the input file named in entry 200 of FLN and converts its frames into
// `frame_file`, with the side files.
void process_input_file(RunContext& ctx, output::Sink& console, output::Sink& frame_file,
                        fields::SideFiles& side_files);

}  // namespace quillmere::run
