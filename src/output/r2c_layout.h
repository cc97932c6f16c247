#pragma once
// The frames of the r2c grid file as KELVARIN reads it: the frame line, the value rows and
// the end line of every frame, and the rows of the yearly total file.

#include <cstdint>
#include <span>
#include <string_view>

#include "output/sink.h"

namespace quillmere::output {

// The values of a grid as the files take them: `rows` rows of `columns` values, row k
// (counted from 1) at cells[(k - 1) * columns].
struct GridRows {
  std::span<const float> cells;
  std::int32_t rows = 0;
  std::int32_t columns = 0;

  std::span<const float> row(std::int32_t k) const {
    return cells.subspan(static_cast<std::size_t>(k - 1) * static_cast<std::size_t>(columns),
                         static_cast<std::size_t>(columns));
  }
};

// The grid row written k-th (k counted from 1) in the frame and total files: with the domain
// code "NW" (exact, case-sensitive) the rows go from the last to the first.
inline std::int32_t written_row(std::int32_t k, std::int32_t rows, std::string_view domain_code) {
  return domain_code == "NW" ? rows + 1 - k : k;
}

// ":frame" line of a frame: frame counter twice, then the quoted date and hour.
void write_frame_line(Sink& sink, std::int32_t frame_counter, std::int32_t year, std::int32_t month, std::int32_t day,
                      std::int32_t hour);

// Every row of `grid` as one line of 8-column decimal fields, however many values it has, in
// the order of `domain_code`.
void write_value_rows(Sink& sink, const GridRows& grid, int decimals, std::string_view domain_code);

void write_end_frame(Sink& sink);

// One row of the yearly total file: `values` as they are, 8-column fields with no decimals,
// at most 141 to a line.
void write_total_row(Sink& sink, std::span<const float> values);

}  // namespace quillmere::output
