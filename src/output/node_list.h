#pragma once
// "glb_nodes.xyz": the centre of every grid cell and its running number, so that the grid
// can be placed on a map beside the r2c files.

#include <string>

#include "output/r2c_grid.h"
#include "output/staged_file.h"

namespace quillmere::output {

inline constexpr const char* kNodeListFile = "glb_nodes.xyz";

// Writes one record (x, y, node number) per cell of `grid` (at most 2^31 - 1 cells), row by row from the row at the y
// origin. The row and column centres, LAT and LON, are computed in float, in this order: origin + (index - 1) * delta,
// then + delta / 2. Returns the file, closed, for the run to put in place with its other outputs.
// Throws Error naming the file when it cannot be written.
StagedFile write_node_list(const R2cGrid& grid, const std::string& path = kNodeListFile);

}  // namespace quillmere::output
