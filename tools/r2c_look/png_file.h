#pragma once
// Writes a raster as an 8-bit RGB PNG file with libpng.

#include <string>

#include "r2c_look/raster.h"

namespace r2c_look {

// Writes `picture` to `path`. The PNG goes to "<path>.part" first and is renamed over
// `path` only once complete, so a failed write never leaves a truncated picture nor
// destroys an earlier one. Throws quillmere::Error naming `path` on failure.
void write_png(const std::string& path, const Raster& picture);

}  // namespace r2c_look
