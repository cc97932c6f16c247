#include "output/r2c_layout.h"

#include <string>

#include "output/fixed_line.h"
#include "output/formatters.h"

namespace quillmere::output {
namespace {

constexpr int kValueWidth = 8;
constexpr std::size_t kTotalFieldsPerLine = 141;

void write_value_row(Sink& sink, std::span<const float> row, int decimals) {
  char* out = sink.reserve(row.size() * kValueWidth);
  static_assert(kValueWidth == 8);
  out = put_decimal8_row(out, decimals, row.data(), row.size());
  sink.commit(out);
  sink.end_line();
}

}  // namespace

void write_frame_line(Sink& sink, std::int32_t frame_counter, std::int32_t year, std::int32_t month, std::int32_t day,
                      std::int32_t hour) {
  FixedLine()
      .literal(":frame")
      .integer(5, frame_counter)
      .integer(5, frame_counter)
      .skip(5)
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
    write_value_row(sink, grid.row(written_row(k, grid.rows, domain_code)), decimals);
  }
}

void write_end_frame(Sink& sink) { sink.line(":EndFrame"); }

void write_total_row(Sink& sink, std::span<const float> values) {
  while (!values.empty()) {
    const std::size_t count = values.size() < kTotalFieldsPerLine ? values.size() : kTotalFieldsPerLine;
    char* out = sink.reserve(count * kValueWidth);
    for (std::size_t i = 0; i < count; ++i) out = put_decimal8(out, 0, values[i]);
    sink.commit(out);
    sink.end_line();
    values = values.subspan(count);
  }
}

}  // namespace quillmere::output
