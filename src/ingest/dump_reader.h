#pragma once
// Reading the decoder's dump frame by frame: a header record with the column and row
// counts, then one record per value, row by row; the first value of a record counts and
// empty records are skipped. Streams: only the current frame is held.

#include "fields/frame_handler.h"
#include "output/sink.h"
#include "run/byte_source.h"
#include "run/run_context.h"

namespace quillmere::ingest {

// Reads the dump in `source` into ctx.VAL frame by frame, stamping each frame with the
// frame clock of ctx.run_year and handing it to `handler`, until the dump ends or the year's
// frame limit is reached. Creates ctx.VAL and ctx.SUM at the first header (which must match
// the configured grid) and clears SUM. Throws Error naming the dump, the record and the
// frame when the dump holds no frame, ends inside a frame, holds a value that is not a
// number, or a header that is not two integers or not the size of the first.
void read_dump(run::RunContext& ctx, output::Sink& console, run::RecordSource& source, fields::FrameHandler& handler);

}  // namespace quillmere::ingest
