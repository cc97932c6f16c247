#pragma once
// A record's grid against the data it holds: a message whose grid declares more points than
// its data (or bitmap) section can hold is corrupt or hostile (a grid of 20000 x 20000 in a
// file of 552 bytes). ecCodes would decode what the section holds, or allocate for the grid;
// either gives a wrong result or exhausts memory.

#include <eccodes.h>

#include <optional>
#include <string>

namespace quillmere::grib {

// What does not fit, in a message's words ("its grid declares 400000000 points (20000 x
// 20000), but its data section holds 40 values of 16 bits: the file is corrupt"); nothing when
// the sections hold the grid, or cannot be checked (packings other than simple, a constant
// field).
std::optional<std::string> declared_size_problem(codes_handle* h);

}  // namespace quillmere::grib
