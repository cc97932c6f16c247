/*
 * Decides whether an r2c cell holds a value, and prints a value with the decimals quillmere writes
 * for its file kind and variable.
 */
#include "r2c_export/cell_values.h"

#include <cstdio>

#include "output/r2c_format.h"

namespace r2c_export {

using quillmere::r2c_read::FileKind;

std::optional<float> cell_value(const quillmere::r2c_read::Grid& grid, std::int32_t row, std::int32_t column) {
  if (grid.is_too_wide(row, column)) return std::nullopt;
  const float value = grid.at(row, column);
  // The marker for a missing cell depends on the file: any negative value in a total, exactly -1
  // in a precipitation frame, and exactly 100 in any other frame.
  if (grid.header.kind == FileKind::total) {
    if (value < 0.0f) return std::nullopt;
  } else if (grid.header.variable == quillmere::Variable::precipitation) {
    if (value == -1.0f) return std::nullopt;
  } else if (value == 100.0f) {
    return std::nullopt;
  }
  // -0.0f compares equal to 0.0f, so a negative zero comes back as a positive 0.
  return value == 0.0f ? 0.0f : value;  // "-0." of a total rounded from a little below zero: 0
}

std::string value_text(const quillmere::r2c_read::GridHeader& header, float value) {
  const int decimals = header.kind == FileKind::total ? quillmere::output::r2c::kTotalDecimals
                                                      : quillmere::output::r2c::frame_decimals(header.variable);
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(value));
  return std::string(text, static_cast<std::size_t>(length));
}

}  // namespace r2c_export
