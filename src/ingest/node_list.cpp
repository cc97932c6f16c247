/*
 * Fills the context's LON and LAT with the centres of the configured grid's columns and rows, then
 * writes one free-form record per cell (x centre, y centre, running node number) to `path`, row by
 * row.
 */
#include "ingest/node_list.h"

#include "output/free_form.h"
#include "output/sink.h"

namespace quillmere::ingest {

void write_node_list(run::RunContext& ctx, const std::string& path) {
  const run::Configuration& cfg = ctx.config;
  output::Sink file = output::Sink::create_file(path);
  // LAT and LON were sized from the configured grid, which is the grid written here.
  const auto rows = static_cast<std::int32_t>(ctx.LAT.size());
  const auto columns = static_cast<std::int32_t>(ctx.LON.size());
  // All column centres are set before the rows because every row reuses them; origin 0 and delta 2
  // give 1, 3, 5.
  for (std::int32_t i = 1; i <= columns; ++i) {
    ctx.LON[static_cast<std::size_t>(i - 1)] =
        (cfg.xOrigin + static_cast<float>(i - 1) * cfg.xDelta) + cfg.xDelta / 2.0f;
  }
  // Numbers run along a row and on to the next, so cell (i, j) gets (j - 1) * columns + i.
  std::int32_t node = 0;
  for (std::int32_t j = 1; j <= rows; ++j) {
    const float lat = (cfg.yOrigin + static_cast<float>(j - 1) * cfg.yDelta) + cfg.yDelta / 2.0f;
    ctx.LAT[static_cast<std::size_t>(j - 1)] = lat;
    for (std::int32_t i = 1; i <= columns; ++i) {
      ++node;
      output::FreeFormRecord(file).real(ctx.LON[static_cast<std::size_t>(i - 1)]).real(lat).integer(node).end();
    }
  }
  file.close();
}

}  // namespace quillmere::ingest
