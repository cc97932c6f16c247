#include "fields/frame_sequence.h"

#include "fields/variable_steps.h"
#include "output/fields.h"
#include "output/r2c_layout.h"

namespace quillmere::fields {

void FrameSequence::frame_body(Grid& VAL, Grid& SUM, std::int32_t frame_counter, const calendar::FrameTime& time) {
  scale_values(VAL, settings_.scale_factor);
  int decimals = -1;  // a key of neither variable writes no rows
  if (settings_.APP == "PCP") {
    precipitation_step(VAL, SUM);
    decimals = 3;
  } else if (settings_.APP == "TMP") {
    temperature_step(VAL, settings_.kelvin_code);
    decimals = 2;
  }

  output::write_frame_line(side_files_.frame_lines.sink(), frame_counter, time.year, time.month, time.day, time.hour);
  output::write_frame_line(frame_file_, frame_counter, time.year, time.month, time.day, time.hour);
  if (decimals >= 0) {
    const bool last_row_first = settings_.domain_code == "NW";
    for (std::int32_t k = 1; k <= VAL.rows(); ++k) {
      output::write_value_row(frame_file_, VAL.row(last_row_first ? VAL.rows() + 1 - k : k), decimals);
    }
  }
  output::write_end_frame(frame_file_);
}

void FrameSequence::probe(const Grid& VAL, const Grid& SUM, const calendar::FrameTime& time) {
  const std::int32_t rows = VAL.rows();
  const std::int32_t columns = VAL.columns();
  // A grid of one row or one column has its centre in row or column 1.
  const std::int32_t mid_row = rows / 2 > 1 ? rows / 2 : 1;
  const std::int32_t mid_column = columns / 2 > 1 ? columns / 2 : 1;

  output::Sink& sink = side_files_.probe_lines.sink();
  char* out = sink.reserve(15 + 5 + 6 * output::kProbeWidth);
  out = output::put_integer(out, 15, time.day_number);
  out = output::put_integer(out, 5, time.hour);
  for (const float value : {VAL(1, 1), VAL(rows, 1), VAL(rows, columns), VAL(1, columns), VAL(mid_row, mid_column),
                            SUM(mid_row, mid_column)}) {
    out = output::put_probe_value(out, value);
  }
  sink.commit(out);
  sink.end_line();
}

}  // namespace quillmere::fields
