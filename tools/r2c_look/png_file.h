#pragma once
// Writes a raster as an 8-bit RGB PNG file with libpng.

#include <string>

#include "r2c_look/raster.h"

namespace r2c_look {

// Writes `picture` to `path`, staged as every output is ("<path>.partial", made anew and
// locked, put in place once complete), so a failed write never leaves a truncated picture nor
// destroys an earlier one; a terminal, pipe or other character device at `path` (through links:
// -o /dev/stdout) is written in place, never replaced. Throws quillmere::Error naming `path`.
void write_png(const std::string& path, const Raster& picture);

}  // namespace r2c_look
