#pragma once
// Reading the decoder's dump frame by frame: a header record with the column and row
// counts, then one record per value, row by row; the first value of a record counts and
// empty records are skipped. Streams: only the current frame is held.

#include <cstdint>
#include <functional>

#include "calendar/frame_clock.h"
#include "fields/frame_handler.h"
#include "fields/grid.h"
#include "output/sink.h"
#include "text/record_source.h"

namespace quillmere::ingest {

// The grid every frame of the dump must have: the configured one, which the frame file's
// header declares.
struct GridSize {
  std::int32_t xcount = 0;  // columns
  std::int32_t ycount = 0;  // rows
};

// Reads the dump in `source` frame by frame into VAL, stamping each frame with `clock` and
// handing it to `handler`, until the dump ends or the clock's frames are used up. VAL and
// SUM are created at the first header, which must be `configured`; `grid_confirmed` is
// called once it is, before anything is allocated for it. Returns SUM, the total of
// the frames' values as the handler left them. Throws Error naming the dump, the record and
// the frame when the dump holds no frame, ends inside a frame or its header (empty records
// after the last frame are the normal end), holds a value that is not a number, or a header
// that is not two integers or not the size of the first.
fields::Grid read_dump(GridSize configured, calendar::FrameClock clock, output::Sink& console,
                       text::RecordSource& source, fields::FrameHandler& handler,
                       const std::function<void()>& grid_confirmed = {});

}  // namespace quillmere::ingest
