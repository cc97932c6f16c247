#pragma once
// The header block of an r2c file as quillmere writes it, up to and including ":EndHeader".

#include "r2c_read/line_reader.h"
#include "r2c_read/r2c_grid.h"

namespace quillmere::r2c_read {

// Largest grid read: a whole frame is held in memory as floats.
inline constexpr std::int64_t kMaxCells = 50'000'000;

// Reads the header from the first line of `reader`: a frame file when line 1 is the
// 40 '#', a yearly total file when it is that line led by a blank (every line of a total
// file's header is). Keyword lines are ":Keyword value"; only the keywords quillmere
// writes are accepted, each once. Requires xCount, yCount (>= 1, at most kMaxCells
// cells), xOrigin, yOrigin, xDelta, yDelta (non-zero) and the variable: ":Name pcp|tmp"
// with its matching ":AttributeUnits" in a frame file, ":AttributeName 1 pcp" in a total
// file; ":Projection" and ":Ellipsoid" are kept as text when there. Leaves `reader` at the ":EndHeader" line; throws
// quillmere::Error at the faulty line.
GridHeader read_header(LineReader& reader);

}  // namespace quillmere::r2c_read
