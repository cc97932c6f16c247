/*
 * Lays out r2c frames and yearly total rows, formatting value fields straight into space reserved
 * in the sink and then committing them. A frame is written by the caller as write_frame_line, then
 * write_value_rows, then write_end_frame.
 */
#include "output/r2c_layout.h"

#include <string>

#include "output/fixed_line.h"
#include "output/formatters.h"
#include "output/r2c_format.h"

namespace quillmere::output {
namespace {

using r2c::kTotalFieldsPerLine;
using r2c::kValueWidth;

void write_value_row(Sink& sink, std::span<const float> row, int decimals) {
  // The whole row is reserved at once, 8 bytes per value, so each row is one line however long it
  // is.
  char* out = sink.reserve(row.size() * kValueWidth);
  static_assert(kValueWidth == 8, "the row formatter writes fields of 8 columns");
  out = put_decimal8_row(out, decimals, row.data(), row.size());
  sink.commit(out);
  sink.end_line();
}

}  // namespace

void write_frame_line(Sink& sink, std::int32_t frame_counter, std::int32_t year, std::int32_t month, std::int32_t day,
                      std::int32_t hour) {
  FixedLine()
      .literal(r2c::kFrameMarker)
      .integer(r2c::kFrameNumberWidth, frame_counter)
      .integer(r2c::kFrameNumberWidth, frame_counter)
      .skip(r2c::kFrameDateGap)
      .literal("\"")
      .zero_filled(4, year)
      .literal("/")
      .zero_filled(2, month)
      .literal("/")
      .zero_filled(2, day)
      .literal("  ")
      .zero_filled(2, hour)
      .literal(":00\"")
      .write_to(sink);
}

void write_value_rows(Sink& sink, const GridRows& grid, int decimals, std::string_view domain_code) {
  for (std::int32_t k = 1; k <= grid.rows; ++k) {
    // With "NW" and 3 rows, k = 1 writes grid row 3 and k = 3 writes row 1.
    write_value_row(sink, grid.row(written_row(k, grid.rows, domain_code)), decimals);
  }
}

void write_end_frame(Sink& sink) { sink.line(r2c::kEndFrame); }

void write_total_row(Sink& sink, std::span<const float> values) {
  while (!values.empty()) {
    // A row of 300 values gives lines of 141, 141 and 18 fields; an empty row writes no line.
    const std::size_t count = values.size() < kTotalFieldsPerLine ? values.size() : kTotalFieldsPerLine;
    char* out = sink.reserve(count * kValueWidth);
    for (std::size_t i = 0; i < count; ++i) out = put_decimal8(out, r2c::kTotalDecimals, values[i]);
    sink.commit(out);
    sink.end_line();
    values = values.subspan(count);
  }
}

}  // namespace quillmere::output
