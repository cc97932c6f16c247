#pragma once
// "glb_nodes.xyz": the centre of every grid cell and its running number, so that the grid
// can be placed on a map beside the r2c files.

#include <string>

#include "run/run_context.h"

namespace quillmere::ingest {

inline constexpr const char* kNodeListFile = "glb_nodes.xyz";

// Fills ctx.LAT and ctx.LON with the row and column centres and writes one record
// (x, y, node number) per cell, row by row from the row at the y origin. The coordinates
// are computed in float, in this order: origin + (index - 1) * delta, then + delta / 2.
// Throws Error naming the file when it cannot be written.
void write_node_list(run::RunContext& ctx, const std::string& path = kNodeListFile);

}  // namespace quillmere::ingest
