// The node list: the centre and number of every cell, row by row from the row at the y origin.
#include "output/node_list.h"

#include <gtest/gtest.h>

#include <string>

#include "support/program_run.h"
#include "support/run_fixtures.h"

namespace quillmere::output {
namespace {

using testing::lines;
using testing::with_crlf;

TEST(NodeList, NegativeSpacingRunsDownwardAndAnOldLongerListIsReplaced) {
  testing::WorkFolder folder;
  folder.write("glb_nodes.xyz", std::string(10000, 'x'));
  const R2cGrid grid{.xOrigin = 10.0f, .yOrigin = 60.0f, .xcount = 2, .ycount = 1, .xDelta = -0.5f, .yDelta = -0.25f};
  StagedFile nodes = write_node_list(grid, folder.file("glb_nodes.xyz"));
  nodes.commit();
  EXPECT_EQ(
      folder.read("glb_nodes.xyz"),
      with_crlf(lines({"   9.750000       59.87500               1", "   9.250000       59.87500               2"})));
}

}  // namespace
}  // namespace quillmere::output
