// WRITE_HEADER: the header block of a frame file and the console's Info lines, for a fixed clock.
#include "output/r2c_header.h"

#include <gtest/gtest.h>

#include "support/program_run.h"

namespace quillmere::output {
namespace {

using testing::read_file;
using testing::with_crlf;
using testing::WorkFolder;

// Each variable gets its own work folder, so each pass writes fresh files and compares them only
// with its own fixture.
TEST(WriteHeader, HeaderAndInfoLinesOfBothKeys) {
  const ClockText clock{"20240731", "123456.789"};
  for (const Variable variable : {Variable::precipitation, Variable::temperature}) {
    WorkFolder folder;
    {
      Sink unit = Sink::create_file(folder.file("frames.r2c"));
      Sink console = Sink::create_file(folder.file("console.txt"));
      WRITE_HEADER(
          {.variable = variable,
           .PROJECTION = "LAT LONG        ",
           .ELLIPSOID = "WGS84           ",
           .grid = {.xOrigin = -100.0f, .yOrigin = 40.0f, .xcount = 3, .ycount = 2, .xDelta = 0.5f, .yDelta = 0.25f}},
          clock, unit, console);
      // Closing in the inner scope flushes both sinks before the files are read back below.
      // Without it, the reads could find the header missing or cut short.
      unit.close();
      console.close();
    }
    const std::string fixture = variable == Variable::precipitation ? "/header_pcp.r2c" : "/header_tmp.r2c";
    EXPECT_EQ(folder.read("frames.r2c"), with_crlf(read_file(FIXTURES_DIR + fixture))) << fixture;
    // The clock text "123456.789" shows as 12:34:56 with the fraction dropped, and "20240731"
    // shows as 2024-07-31. Both variables must give the same two Info lines.
    EXPECT_EQ(folder.read("console.txt"),
              with_crlf("    Info:   runtime    12:34:56\n    Info:   rundate  2024-07-31\n"));
  }
}

}  // namespace
}  // namespace quillmere::output
