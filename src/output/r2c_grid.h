#pragma once
// The grid an r2c file describes, as the header, the yearly total file and the node list give
// it: the corner of its first cell, its counts and its cell size.

#include <cstdint>

namespace quillmere::output {

struct R2cGrid {
  float xOrigin = 0.0f;     // west edge of the first column
  float yOrigin = 0.0f;     // edge of the first row
  std::int32_t xcount = 0;  // columns
  std::int32_t ycount = 0;  // rows
  float xDelta = 0.0f;
  float yDelta = 0.0f;
};

}  // namespace quillmere::output
