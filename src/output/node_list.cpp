/*
 * Writes the node list through a staged file: one free-form record of x, y and node number per
 * cell, numbered from 1 along each row, one row after another.
 */
#include "output/node_list.h"

#include <new>
#include <vector>

#include "base/error.h"
#include "output/free_form_writer.h"
#include "output/sink.h"

namespace quillmere::output {

StagedFile write_node_list(const R2cGrid& grid, const std::string& path) {
  StagedFile staged = StagedFile::create(path);
  Sink& file = staged.sink();
  // Negative counts are taken as zero, which gives a file with no records.
  const std::int32_t rows = grid.ycount > 0 ? grid.ycount : 0;
  const std::int32_t columns = grid.xcount > 0 ? grid.xcount : 0;
  std::vector<float> LON;
  try {
    LON.resize(static_cast<std::size_t>(columns));
  } catch (const std::bad_alloc&) {
    throw Error(path, 0, "not enough memory for the node coordinates of the configured grid");
  }
  for (std::int32_t i = 1; i <= columns; ++i) {
    LON[static_cast<std::size_t>(i - 1)] =
        (grid.xOrigin + static_cast<float>(i - 1) * grid.xDelta) + grid.xDelta / 2.0f;
  }
  std::int32_t node = 0;
  for (std::int32_t j = 1; j <= rows; ++j) {
    const float LAT = (grid.yOrigin + static_cast<float>(j - 1) * grid.yDelta) + grid.yDelta / 2.0f;
    for (std::int32_t i = 1; i <= columns; ++i) {
      ++node;
      // A fresh record per cell puts each node on its own line of 15 + 15 + 12 = 42 columns.
      FreeFormRecord(file).real(LON[static_cast<std::size_t>(i - 1)]).real(LAT).integer(node).end();
    }
  }
  staged.close();
  return staged;
}

}  // namespace quillmere::output
