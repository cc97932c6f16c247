#pragma once
// "glb_nodes.xyz": the centre of every grid cell and its running number, so that the grid
// can be placed on a map beside the r2c files.

#include <cstdint>
#include <string>

namespace quillmere::ingest {

inline constexpr const char* kNodeListFile = "glb_nodes.xyz";

// The configured grid: its corner, its cell size and its counts.
struct NodeGrid {
  float xOrigin = 0.0f;
  float yOrigin = 0.0f;
  float xDelta = 0.0f;
  float yDelta = 0.0f;
  std::int32_t xcount = 0;  // at most 2^31 - 1 cells in all
  std::int32_t ycount = 0;
};

// Writes one record (x, y, node number) per cell, row by row from the row at the y origin.
// The row and column centres, LAT and LON, are computed in float, in this order:
// origin + (index - 1) * delta, then + delta / 2. Throws Error naming the file when it
// cannot be written.
void write_node_list(const NodeGrid& grid, const std::string& path = kNodeListFile);

}  // namespace quillmere::ingest
