// r2c-look on NAME.partial, what a failed or killed run wrote: a warning says what the file is,
// the whole frames before the cut are drawn, the frame the file ends in stops the program with
// the file and line (drawing it or --info), and the default picture never takes the name of
// the committed file's picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "support/program_run.h"
#include "support/r2c_text.h"

namespace r2c_look_test {
namespace {

using quillmere::testing::frame_header;
using quillmere::testing::frame_line;
using quillmere::testing::join;
using quillmere::testing::ProgramResult;
using quillmere::testing::run_in;
using quillmere::testing::total_header;
using quillmere::testing::WorkFolder;

const std::string kPartial = "glb_2017_pcp.r2c.partial";
const std::string kWarning =
    "r2c-look: warning: glb_2017_pcp.r2c.partial: this is the partial output of a failed run: it holds what the run "
    "wrote before it stopped, and may end part-way through a frame\n";

ProgramResult look(const WorkFolder& folder, const std::vector<std::string>& args) {
  return run_in(folder.path(), R2C_LOOK_BINARY, args);
}

std::vector<std::string> folder_names(const WorkFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Two whole 3 x 2 precipitation frames, lines 30-33 and 34-37, with CR LF line ends as
// quillmere writes them; frame 3 would start on line 38.
std::string two_whole_frames() {
  std::vector<std::string> lines = frame_header();
  for (const std::string& l :
       {frame_line(1, 1), std::string("   0.000   1.500   0.000"), std::string("   0.000   0.000   0.000"),
        std::string(":EndFrame"), frame_line(2, 7), std::string("  25.000   0.000   0.000"),
        std::string("   0.000   0.000   2.000"), std::string(":EndFrame")}) {
    lines.push_back(l);
  }
  return join(lines);
}

struct Cut {
  const char* label;
  std::string tail;   // what the run wrote of frame 3 before it stopped
  std::string fault;  // the report of frame 3, after "r2c-look: glb_2017_pcp.r2c.partial, "
};

void PrintTo(const Cut& c, std::ostream* os) { *os << c.label; }

class PartialFrameFile : public ::testing::TestWithParam<Cut> {};

TEST_P(PartialFrameFile, WholeFramesDrawnFrameCutShortNamedByLine) {
  const Cut& c = GetParam();
  WorkFolder folder;
  folder.write(kPartial, two_whole_frames() + c.tail);

  ProgramResult r = look(folder, {kPartial, "--frame", "2"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, kWarning);
  EXPECT_TRUE(r.out.starts_with("glb_2017_pcp.partial_frame2.png: ")) << r.out;
  EXPECT_NE(r.out.find(", frame 2 2017/01/01 07:00, "), std::string::npos) << r.out;
  EXPECT_TRUE(folder.exists("glb_2017_pcp.partial_frame2.png"));

  const std::string fault = "r2c-look: glb_2017_pcp.r2c.partial, " + c.fault + "\n";
  r = look(folder, {kPartial, "--frame", "3"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kWarning + fault);
  r = look(folder, {kPartial, "--info"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, kWarning + fault);
  EXPECT_EQ(folder_names(folder), (std::vector<std::string>{"glb_2017_pcp.partial_frame2.png", kPartial}));
}

// A run that is killed leaves the file wherever its last write ended: inside a line, between
// a CR and its LF, or at a line end.
INSTANTIATE_TEST_SUITE_P(
    Table, PartialFrameFile,
    ::testing::Values(
        Cut{"inside_the_frame_line", ":frame    3    3     \"2017/0",
            "line 38: expected the line of frame 3 like \":frame    1    1     \"2017/01/01  01:00\"\", found "
            "\":frame    3    3     \"2017/0\" (the file ends part-way through this line)"},
        Cut{"after_the_frame_line", frame_line(3, 13) + "\r\n",
            "line 39: the file ends inside frame 3: expected 2 rows, found 0"},
        Cut{"inside_a_value", frame_line(3, 13) + "\r\n   1.000   2.0",
            "line 39: expected 3 values of 8 columns (24 characters), found 14 characters (the file ends part-way "
            "through this line)"},
        Cut{"between_cr_and_lf", frame_line(3, 13) + "\r\n   1.000   2.000   3.000\r",
            "line 40: the file ends inside frame 3: expected 2 rows, found 1"},
        Cut{"inside_end_frame", frame_line(3, 13) + "\r\n   1.000   2.000   3.000\r\n   0.000   0.000   0.000\r\n:EndF",
            "line 41: expected :EndFrame after the 2 rows of frame 3, found \":EndF\" (the file ends part-way through "
            "this line)"},
        Cut{"before_end_frame", frame_line(3, 13) + "\r\n   1.000   2.000   3.000\r\n   0.000   0.000   0.000\r\n",
            "line 41: the file ends inside frame 3: expected :EndFrame"}),
    [](const auto& info) { return std::string(info.param.label); });

// The usual failed run stops before its first frame (a record check, a decoder failure): its
// partial frame file holds the header alone. One killed at once holds nothing.
TEST(PartialFrameFile, HeaderAloneSummarizedEmptyFileRefused) {
  WorkFolder folder;
  folder.write(kPartial, join(frame_header()));
  ProgramResult r = look(folder, {kPartial, "--info"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, kWarning);
  EXPECT_EQ(r.out,
            "glb_2017_pcp.r2c.partial: precipitation frame file (pcp, kg/m^2)\n"
            "grid: 3 x 2 cells, origin -100 40, spacing 0.5 0.25\n"
            "frames: 0\n"
            "values: none\n");
  r = look(folder, {kPartial});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, kWarning + "r2c-look: glb_2017_pcp.r2c.partial: the file holds no frames\n");

  folder.write(kPartial, "");
  r = look(folder, {kPartial, "--info"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, kWarning + "r2c-look: glb_2017_pcp.r2c.partial: the file is empty: not an r2c file\n");
  EXPECT_EQ(folder_names(folder), std::vector<std::string>{kPartial});
}

// A failed run leaves its partial output beside the committed files of an earlier one: the
// pictures of both live side by side, and the committed file's are never overwritten.
TEST(PartialPictureNames, NeverThoseOfTheCommittedFile) {
  WorkFolder folder;
  folder.write("glb_2017_pcp.r2c", two_whole_frames());
  folder.write(kPartial, two_whole_frames());
  std::vector<std::string> total = total_header(3, 2);
  total.push_back("      1.   1598.     48.");
  total.push_back("     11.      0.     -4.");
  folder.write("2017_sum_pcp.r2c.partial", join(total));

  struct Drawing {
    std::string file;
    std::vector<std::string> options;
    std::string picture;
  };
  const Drawing committed[] = {{"glb_2017_pcp.r2c", {}, "glb_2017_pcp.png"},
                               {"glb_2017_pcp.r2c", {"--frame", "2"}, "glb_2017_pcp_frame2.png"}};
  const Drawing partial[] = {{kPartial, {}, "glb_2017_pcp.partial.png"},
                             {kPartial, {"--frame", "2"}, "glb_2017_pcp.partial_frame2.png"},
                             {"2017_sum_pcp.r2c.partial", {}, "2017_sum_pcp.partial.png"}};
  std::vector<std::string> pictures;
  for (const Drawing& d : committed) {
    std::vector<std::string> args = {d.file};
    args.insert(args.end(), d.options.begin(), d.options.end());
    const ProgramResult r = look(folder, args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.err, "") << d.file;
    EXPECT_TRUE(r.out.starts_with(d.picture + ": ")) << r.out;
    pictures.push_back(folder.read(d.picture));
  }
  for (const Drawing& d : partial) {
    std::vector<std::string> args = {d.file};
    args.insert(args.end(), d.options.begin(), d.options.end());
    const ProgramResult r = look(folder, args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.err.starts_with("r2c-look: warning: " + d.file + ": this is the partial output of a failed run"))
        << r.err;
    EXPECT_TRUE(r.out.starts_with(d.picture + ": ")) << r.out;
  }
  for (std::size_t k = 0; k < std::size(committed); ++k) {
    EXPECT_EQ(folder.read(committed[k].picture), pictures[k]) << committed[k].picture << " was overwritten";
  }
  EXPECT_EQ(folder_names(folder),
            (std::vector<std::string>{"2017_sum_pcp.partial.png", "2017_sum_pcp.r2c.partial",
                                      "glb_2017_pcp.partial.png", "glb_2017_pcp.partial_frame2.png", "glb_2017_pcp.png",
                                      "glb_2017_pcp.r2c", kPartial, "glb_2017_pcp_frame2.png"}));
}

}  // namespace
}  // namespace r2c_look_test
