#pragma once
// What a cell of an r2c file holds for an export: a value, or nothing. quillmere writes a cell
// missing from the data as a value of its own: -1.000 in a precipitation frame, 100.00 (the upper
// limit it holds temperatures to) in a temperature frame, and in a yearly total the sum of the
// frames with -1 for each frame the cell was missing in, so that a total below zero (-1460 for
// a cell missing all year) is a cell missing in some frame. A field too wide for its 8 columns
// ("********") holds no value either. None of these is a value a user should sum or average.

#include <cstdint>
#include <optional>
#include <string>

#include "r2c_read/r2c_grid.h"

namespace r2c_export {

// The value of the file's cell (row, column), or nothing when it stands for a missing cell.
std::optional<float> cell_value(const quillmere::r2c_read::Grid& grid, std::int32_t row, std::int32_t column);

// A value as the file writes it, with its decimals and no padding: "0.125", "-3.50", "1460".
std::string value_text(const quillmere::r2c_read::GridHeader& header, float value);

}  // namespace r2c_export
