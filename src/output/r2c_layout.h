#pragma once
// The r2c grid file as KELVARIN reads it ("EnSim 1.0" ASCII r2c): the header block written
// by WRITE_HEADER, the frame line, the value rows and the end line of every frame, and the
// rows of the yearly total file.

#include <cstdint>
#include <span>
#include <string_view>

#include "output/sink.h"
#include "run/run_context.h"

namespace quillmere::output {

// The two console Info lines with the run time and date of `clock`.
void write_info_lines(Sink& console, const run::Clock& clock);

// Reads the local clock, prints its two Info lines on `console` and writes the 29-line
// header (28 for a key other than PCP or TMP, which has no ":Name" line) to `unit`.
void WRITE_HEADER(std::string_view APP, Sink& unit, std::string_view PROJECTION, std::string_view ELLIPSOID,
                  float xOrigin, float yOrigin, std::int32_t xcount, std::int32_t ycount, float xDelta, float yDelta,
                  Sink& console);

// ":frame" line of a frame: frame counter twice, then the quoted date and hour.
void write_frame_line(Sink& sink, std::int32_t frame_counter, std::int32_t year, std::int32_t month, std::int32_t day,
                      std::int32_t hour);

// One grid row as one line of 8-column decimal fields, however many values it has.
void write_value_row(Sink& sink, std::span<const float> row, int decimals);

void write_end_frame(Sink& sink);

// One row of the yearly total file: `values` times `scale` (a float product), 8-column
// fields with no decimals, at most 141 to a line.
void write_total_row(Sink& sink, std::span<const float> values, float scale);

}  // namespace quillmere::output
