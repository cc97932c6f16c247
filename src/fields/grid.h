#pragma once
// A grid of single-precision values, `rows` by `columns`, addressed (row, column) from 1;
// row 1 is the first row of values in the dump.

#include <cstdint>
#include <span>
#include <vector>

#include "base/cache_aligned.h"
#include "output/r2c_layout.h"

namespace quillmere::fields {

class Grid {
 public:
  Grid() = default;
  // Sizes below 0 count as 0.
  Grid(std::int32_t rows, std::int32_t columns)
      : rows_(rows > 0 ? rows : 0),
        columns_(columns > 0 ? columns : 0),
        cells_(static_cast<std::size_t>(rows_) * static_cast<std::size_t>(columns_), 0.0f) {}

  std::int32_t rows() const { return rows_; }
  std::int32_t columns() const { return columns_; }

  float& operator()(std::int32_t row, std::int32_t column) { return cells_[index(row, column)]; }
  float operator()(std::int32_t row, std::int32_t column) const { return cells_[index(row, column)]; }

  std::span<float> row(std::int32_t row) {
    return std::span<float>(cells_).subspan(index(row, 1), static_cast<std::size_t>(columns_));
  }
  std::span<const float> row(std::int32_t row) const {
    return std::span<const float>(cells_).subspan(index(row, 1), static_cast<std::size_t>(columns_));
  }
  // Every cell, row by row: the order in which the dump gives them.
  std::span<float> cells() { return cells_; }
  std::span<const float> cells() const { return cells_; }
  // The grid as the writers of the files take it.
  output::GridRows rows_view() const { return {cells_, rows_, columns_}; }

 private:
  std::size_t index(std::int32_t row, std::int32_t column) const {
    return static_cast<std::size_t>(row - 1) * static_cast<std::size_t>(columns_) +
           static_cast<std::size_t>(column - 1);
  }

  std::int32_t rows_ = 0;
  std::int32_t columns_ = 0;
  std::vector<float, CacheAligned<float>> cells_;  // the first cell on a cache line
};

}  // namespace quillmere::fields
