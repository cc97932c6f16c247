#pragma once
// Reads one grid out of an r2c file as quillmere writes it: one frame of a frame file,
// or the grid of a yearly total file.

#include <optional>
#include <string>

#include "r2c_grid.h"

namespace r2c_look {

// Reads `path` streaming and keeps only the chosen grid. A frame file: frame `frame`
// (1 when not given); the frames before it are checked for their layout (":frame" line
// with the next number twice and a quoted date, ycount rows of xcount 8-column fields,
// ":EndFrame") but not parsed value by value; reading stops after the chosen frame's
// ":EndFrame". A total file: its grid rows (at most 141 fields to a line) and nothing
// after them; `frame` must not be given. Throws quillmere::Error naming the file and line of the
// first fault, or the file alone when the frame asked for is not in it.
Grid read_r2c(const std::string& path, std::optional<std::int32_t> frame);

}  // namespace r2c_look
