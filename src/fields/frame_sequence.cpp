/*
 * Runs the frame steps for a one-thread run and gives the halves that PipelinedFrames calls apart.
 * frame_body runs process, then write_frame, on the same grid; probe builds ProbeValues, then
 * writes them to the probe side file. process changes VAL, SUM in precipitation runs, and counts_,
 * so it runs once per frame, in frame order.
 */
#include "fields/frame_sequence.h"

#include "fields/variable_steps.h"
#include "output/formatters.h"
#include "output/r2c_format.h"
#include "output/r2c_layout.h"

namespace quillmere::fields {

int FrameSequence::process(Grid& VAL, Grid& SUM) {
  if (settings_.variable == Variable::precipitation) {
    precipitation_step(VAL, SUM, settings_.scale_factor, counts_);
  } else {
    temperature_step(VAL, settings_.scale_factor, settings_.kelvin_code, counts_);
  }
  // counts_.frames is 1 only just after the first step, so the check sees frame 1 alone; it runs
  // before write_frame, and a throw leaves frame 1 unwritten.
  if (counts_.frames == 1 && first_frame_check_) first_frame_check_(counts_);
  return output::r2c::frame_decimals(settings_.variable);
}

void FrameSequence::write_frame(const Grid& values, int decimals, std::int32_t frame_counter,
                                const calendar::FrameTime& time) {
  // The frame line goes to the side file first, which creates that file at the run's first frame.
  output::write_frame_line(side_files_.frame_lines.sink(), frame_counter, time.year, time.month, time.day, time.hour);
  output::write_frame_line(frame_file_, frame_counter, time.year, time.month, time.day, time.hour);
  output::write_value_rows(frame_file_, values.rows_view(), decimals, settings_.domain_code);
  output::write_end_frame(frame_file_);
}

void FrameSequence::frame_body(Grid& VAL, Grid& SUM, std::int32_t frame_counter, const calendar::FrameTime& time) {
  write_frame(VAL, process(VAL, SUM), frame_counter, time);
}

ProbeValues FrameSequence::probe_values(const Grid& VAL, const Grid& SUM, const calendar::FrameTime& time) {
  const std::int32_t rows = VAL.rows();
  const std::int32_t columns = VAL.columns();
  // A grid of one row or one column has its centre in row or column 1.
  const std::int32_t mid_row = rows / 2 > 1 ? rows / 2 : 1;
  const std::int32_t mid_column = columns / 2 > 1 ? columns / 2 : 1;
  // The corners go in the order top-left, bottom-left, bottom-right, top-right.
  return {time.day_number,
          time.hour,
          {VAL(1, 1), VAL(rows, 1), VAL(rows, columns), VAL(1, columns), VAL(mid_row, mid_column),
           SUM(mid_row, mid_column)}};
}

void FrameSequence::write_probe(const ProbeValues& probe) {
  output::Sink& sink = side_files_.probe_lines.sink();
  // The space reserved covers both fixed-width integer fields and six probe values.
  char* out = sink.reserve(15 + 5 + 6 * output::kProbeWidth);
  out = output::put_integer(out, 15, probe.day_number);
  out = output::put_integer(out, 5, probe.hour);
  for (const float value : probe.values) out = output::put_probe_value(out, value);
  sink.commit(out);
  sink.end_line();
}

void FrameSequence::probe(const Grid& VAL, const Grid& SUM, const calendar::FrameTime& time) {
  write_probe(probe_values(VAL, SUM, time));
}

}  // namespace quillmere::fields
