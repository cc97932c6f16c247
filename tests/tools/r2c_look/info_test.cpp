// r2c-look --info: whole summaries of small hand-made files, worked out by hand, and a
// fault in the last frame, which --info reads value by value where drawing frame 1 stops early.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program_run.h"
#include "support/r2c_text.h"

namespace r2c_look_test {
namespace {

using quillmere::testing::frame_header;
using quillmere::testing::frame_line;
using quillmere::testing::FrameFileShape;
using quillmere::testing::join;
using quillmere::testing::ProgramResult;
using quillmere::testing::run_in;
using quillmere::testing::total_header;
using quillmere::testing::WorkFolder;

// For each frame, the helper appends a :Frame line numbered from 1 with the hour taken in turn
// from 1, 7, 13 and 19, then that frame's rows, then :EndFrame.
std::vector<std::string> frames_of(std::vector<std::string> lines,
                                   const std::vector<std::vector<std::string>>& frames) {
  const int hours[] = {1, 7, 13, 19};
  for (std::size_t i = 0; i < frames.size(); ++i) {
    lines.push_back(frame_line(static_cast<int>(i) + 1, hours[i % 4]));
    for (const std::string& row : frames[i]) lines.push_back(row);
    lines.push_back(":EndFrame");
  }
  return lines;
}

// Three precipitation frames of 3 x 2: missing cells (-1.000) in frames 1 and 3, a value
// too wide for its field in frames 1 and 3. Lines 30-33, 34-37 and 38-41.
std::vector<std::string> precipitation_frames() {
  // Fields are 8 characters with 3 decimals, and ******** fills a field whose value is too wide.
  // The counted values add up to 3.625 in frame 1, 15 in frame 2 and 5.125 in frame 3.
  return frames_of(frame_header(), {{"   0.000   1.500  -1.000", "   2.000********   0.125"},
                                    {"   3.000   0.000   0.000", "   0.000   0.000  12.000"},
                                    {"  -1.000  -1.000   0.250", "   0.500********   4.375"}});
}

// The grid starts at its north edge, 40.5, with rows running south, and values have 2 decimals.
// The 100.00 cells are two in frame 1 and one in frame 2, and the -100.00 cells are one in each of
// those frames.
std::vector<std::string> temperature_frames() {
  FrameFileShape shape;
  shape.name = "tmp";
  shape.units = "dC";
  shape.yorigin = "40.500000";
  shape.ydelta = "-0.250000";
  return frames_of(frame_header(shape), {{" -100.00   12.50  100.00", "   -3.25    0.00  100.00"},
                                         {"   20.00  -40.00    1.00", "  100.00 -100.00    0.75"},
                                         {"    5.00    5.00    5.00", "    5.00    5.00    5.00"}});
}

// Values are whole numbers ending in a point. The -4 cell and the ******** cell leave 1, 1598, 48
// and 11 to be counted.
std::vector<std::string> yearly_total() {
  std::vector<std::string> lines = total_header(3, 2);
  lines.push_back("      1.   1598.     48.");
  lines.push_back("     11.********     -4.");
  return lines;
}

// The file field is the name written and passed to the program, and expected is the whole of its
// standard output.
struct InfoCase {
  const char* label;
  std::string file;
  std::vector<std::string> lines;
  std::string expected;
};

// gtest uses this overload to print the parameter, so a failing case is named by its label.
void PrintTo(const InfoCase& c, std::ostream* os) { *os << c.label; }

class Info : public ::testing::TestWithParam<InfoCase> {};

// The file is written into an empty folder and the program is run with --info. After the run the
// folder must hold only that file, which shows that no picture was written.
TEST_P(Info, WholeSummaryOnStandardOutputAndNoPicture) {
  const InfoCase& c = GetParam();
  WorkFolder folder;
  folder.write(c.file, join(c.lines));
  const ProgramResult r = run_in(folder.path(), R2C_LOOK_BINARY, {c.file, "--info"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, c.expected);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{c.file});
}

INSTANTIATE_TEST_SUITE_P(
    Table, Info,
    ::testing::Values(
        // 13 values: 18 cells less 3 missing and 2 too wide; their sum 23.75.
        InfoCase{"precipitation_frames", "glb_2017_pcp.r2c", precipitation_frames(),
                 "glb_2017_pcp.r2c: precipitation frame file (pcp, kg/m^2)\n"
                 "grid: 3 x 2 cells, origin -100 40, spacing 0.5 0.25\n"
                 "frames: 3, first 2017/01/01 01:00, last 2017/01/01 13:00\n"
                 "values: min 0.000, max 12.000, mean 1.827 over 13 of 18 cell values (missing and too wide cells "
                 "left out)\n"
                 "missing cells (-1.000): 3, in 2 of 3 frames\n"
                 "too wide cells (********): 2, in 2 of 3 frames\n"},
        // The limits count as values: the sum is 109.25 - 18.25 + 30 = 121 over 18.
        InfoCase{"temperature_frames", "glb_2017_tmp.r2c", temperature_frames(),
                 "glb_2017_tmp.r2c: temperature frame file (tmp, degrees C)\n"
                 "grid: 3 x 2 cells, origin -100 40.5, spacing 0.5 -0.25\n"
                 "frames: 3, first 2017/01/01 01:00, last 2017/01/01 13:00\n"
                 "values: min -100.00, max 100.00, mean 6.72 over 18 of 18 cell values (too wide cells left out)\n"
                 "cells at 100.00: 3, in 2 of 3 frames\n"
                 "cells at -100.00: 2, in 2 of 3 frames\n"
                 "too wide cells (********): 0, in 0 of 3 frames\n"},
        // A negative total (a cell missing in some frame) is left out of the range: 1658 over 4.
        InfoCase{"yearly_total", "2017_sum_pcp.r2c", yearly_total(),
                 "2017_sum_pcp.r2c: precipitation yearly total file (mm per year)\n"
                 "grid: 3 x 2 cells, origin -100 40, spacing 0.5 0.25\n"
                 "values: min 1, max 1598, mean 414.50 over 4 of 6 cells (below zero and too wide cells left out)\n"
                 "cells below zero (missing in some frame, -1 for each): 1\n"
                 "too wide cells (********): 1\n"},
        // A run that stopped before its first frame leaves the header alone.
        InfoCase{"header_only", "glb_2017_pcp.r2c", frame_header(),
                 "glb_2017_pcp.r2c: precipitation frame file (pcp, kg/m^2)\n"
                 "grid: 3 x 2 cells, origin -100 40, spacing 0.5 0.25\n"
                 "frames: 0\n"
                 "values: none\n"},
        InfoCase{"every_cell_missing", "glb_2017_pcp.r2c",
                 frames_of(frame_header(), {{"  -1.000  -1.000  -1.000", "  -1.000********  -1.000"}}),
                 "glb_2017_pcp.r2c: precipitation frame file (pcp, kg/m^2)\n"
                 "grid: 3 x 2 cells, origin -100 40, spacing 0.5 0.25\n"
                 "frames: 1, first 2017/01/01 01:00, last 2017/01/01 01:00\n"
                 "values: none (missing and too wide cells left out: all 6 cell values)\n"
                 "missing cells (-1.000): 5, in 1 of 1 frame\n"
                 "too wide cells (********): 1, in 1 of 1 frame\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(InfoFaults, ValueSpoiledInTheLastFrameNamedByLine) {
  std::vector<std::string> lines = precipitation_frames();
  lines[40 - 1] = "   0.500   1.5x0   4.375";
  WorkFolder folder;
  folder.write("glb_2017_pcp.r2c", join(lines));
  // Drawing frame 1 reads no value of frame 3.
  ProgramResult r = run_in(folder.path(), R2C_LOOK_BINARY, {"glb_2017_pcp.r2c", "-o", "f.png"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // --info reads every value, so the same file now fails with exit code 1, prints nothing on
  // standard output, and names the line and column of the bad value.
  r = run_in(folder.path(), R2C_LOOK_BINARY, {"glb_2017_pcp.r2c", "--info"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(
      r.err,
      "r2c-look: glb_2017_pcp.r2c, line 40: column 9: \"   1.5x0\" is not a value of 8 columns with 3 decimals\n");
}

}  // namespace
}  // namespace r2c_look_test
