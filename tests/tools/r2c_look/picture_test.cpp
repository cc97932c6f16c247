// Whole runs of r2c-look: the PNG written is decoded with libpng and checked pixel by
// pixel: its size, where each cell of the grid lands (north up, west left), and the
// failures, which leave no picture behind.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>

#include "png_pixels.h"
#include "r2c_look/colour_scale.h"
#include "r2c_look/render.h"
#include "support/program_run.h"
#include "support/r2c_text.h"

namespace r2c_look_test {
namespace {

using quillmere::testing::frame_header;
using quillmere::testing::frame_line;
using quillmere::testing::FrameFileShape;
using quillmere::testing::join;
using quillmere::testing::ProgramResult;
using quillmere::testing::repeat_field;
using quillmere::testing::run_in;
using quillmere::testing::total_header;
using quillmere::testing::WorkFolder;

constexpr Pixel kFrame{64, 64, 64};
constexpr Pixel kWhite{255, 255, 255};

Pixel pixel_of(r2c_look::Rgb c) { return {c.r, c.g, c.b}; }

ProgramResult look(const WorkFolder& folder, const std::vector<std::string>& args) {
  return run_in(folder.path(), R2C_LOOK_BINARY, args);
}

// The colour in the middle of map cell (x, y) of the picture, x from the west (left),
// y from the north (top).
Pixel cell_pixel(const DecodedPng& png, int cell, int x, int y) {
  return png.at(r2c_look::kMapLeft + x * cell + cell / 2, r2c_look::kMapTop + y * cell + cell / 2);
}

struct Orientation {
  const char* label;
  std::string kind;  // "pcp", "tmp" or "total"
  std::string xdelta;
  std::string ydelta;
  int hot_row;     // in file order, from 0
  int hot_column;  // in file order, from 0
  int picture_x;   // where the hot cell must be: from the west
  int picture_y;   // from the north (top)
};

// A 4 x 3 grid, all "zero" but one cell, in one of the three layouts.
std::string one_hot_file(const Orientation& o) {
  const bool total = o.kind == "total";
  const std::string zero = o.kind == "pcp" ? "   0.000" : o.kind == "tmp" ? "    0.00" : "      0.";
  const std::string hot = o.kind == "pcp" ? "  25.000" : o.kind == "tmp" ? "   25.00" : "    25.";
  std::vector<std::string> lines;
  if (total) {
    lines = total_header(4, 3, o.ydelta);
    lines[24] = " :xDelta                     " + o.xdelta + "    ";
  } else {
    FrameFileShape shape;
    shape.xcount = 4;
    shape.ycount = 3;
    shape.xdelta = o.xdelta;
    shape.ydelta = o.ydelta;
    if (o.kind == "tmp") {
      shape.name = "tmp";
      shape.units = "dC";
    }
    lines = frame_header(shape);
    lines.push_back(frame_line(1, 1));
  }
  for (int row = 0; row < 3; ++row) {
    std::string line;
    for (int c = 0; c < 4; ++c) line += row == o.hot_row && c == o.hot_column ? (total ? " " + hot : hot) : zero;
    lines.push_back(line);
  }
  if (!total) lines.push_back(":EndFrame");
  return join(lines);
}

// Test names, not bytes, in failure reports.
void PrintTo(const Orientation& c, std::ostream* os) { *os << c.label; }

class Orientations : public ::testing::TestWithParam<Orientation> {};

// --max 25 puts the hot value at the top of the scale: the darkest blue for precipitation,
// the darkest red for temperature; zero is the palest yellow / the white of the middle.
TEST_P(Orientations, HotCellLandsInItsCornerNorthUp) {
  const Orientation& o = GetParam();
  WorkFolder folder;
  folder.write("grid.r2c", one_hot_file(o));
  const ProgramResult r = look(folder, {"grid.r2c", "--cell", "6", "--max", "25", "-o", "grid.png"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const DecodedPng png = read_png(folder.file("grid.png"));
  ASSERT_GT(png.width, 0);
  const bool tmp = o.kind == "tmp";
  const Pixel base = tmp ? Pixel{247, 247, 247} : Pixel{255, 255, 217};
  const Pixel hot = tmp ? Pixel{178, 24, 43} : Pixel{8, 29, 88};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) {
      EXPECT_EQ(cell_pixel(png, 6, x, y), x == o.picture_x && y == o.picture_y ? hot : base)
          << "cell " << x << "," << y;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Orientations,
                         ::testing::Values(
                             // yDelta > 0: the first row of the file is the southern edge, drawn at the bottom.
                             Orientation{"pcp_first_row_south", "pcp", "0.500000", "0.250000", 0, 0, 0, 2},
                             Orientation{"pcp_last_row_north", "pcp", "0.500000", "0.250000", 2, 3, 3, 0},
                             // yDelta < 0: the first row of the file is the northern edge, drawn at the top.
                             Orientation{"pcp_first_row_north", "pcp", "0.500000", "-0.250000", 0, 0, 0, 0},
                             // xDelta < 0: the first column is the eastern edge, drawn at the right.
                             Orientation{"pcp_first_column_east", "pcp", "-0.500000", "0.250000", 0, 0, 3, 2},
                             Orientation{"tmp_first_row_south", "tmp", "0.500000", "0.250000", 0, 1, 1, 2},
                             Orientation{"tmp_first_row_north", "tmp", "0.500000", "-0.250000", 2, 0, 0, 2},
                             Orientation{"total_first_row_south", "total", "0.5000000", "0.2500000", 0, 0, 0, 2},
                             Orientation{"total_first_row_north", "total", "0.5000000", "-0.2500000", 0, 3, 3, 0}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PictureSize, MapIsCellsTimesCellSizeFramedAtItsEdges) {
  // 150 x 2 cells of 4 pixels: a 600 x 8 map, wider than the colour bar's minimum, the
  // title and the legend, so the picture is the map and its two margins across.
  WorkFolder folder;
  std::vector<std::string> lines = total_header(150, 2);
  lines.push_back(repeat_field("      0.", 141));
  lines.push_back(repeat_field("      0.", 8) + "    800.");  // the last cell of the southern row
  lines.push_back(repeat_field("      0.", 141));
  lines.push_back(repeat_field("      0.", 9));
  folder.write("2017_sum_pcp.r2c", join(lines));
  const ProgramResult r = look(folder, {"2017_sum_pcp.r2c", "--cell", "4", "--max", "800"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const DecodedPng png = read_png(folder.file("2017_sum_pcp.png"));
  EXPECT_EQ(png.width, r2c_look::kMapLeft + 600 + r2c_look::kMapRightMargin);
  const int left = r2c_look::kMapLeft;
  const int top = r2c_look::kMapTop;
  EXPECT_EQ(png.at(left - 1, top - 1), kFrame);
  EXPECT_EQ(png.at(left + 600, top + 8), kFrame);
  EXPECT_EQ(png.at(left + 599, top + 7), (Pixel{8, 29, 88}));  // south-east cell: the 800
  EXPECT_EQ(png.at(left + 596, top + 4), (Pixel{8, 29, 88}));
  EXPECT_EQ(png.at(left + 595, top + 4), (Pixel{255, 255, 217}));
  EXPECT_EQ(png.at(left + 599, top + 3), (Pixel{255, 255, 217}));
  EXPECT_EQ(png.at(left, top), (Pixel{255, 255, 217}));
  EXPECT_EQ(png.at(left - 2, top + 3), kWhite);
  EXPECT_GT(png.height, top + 8 + 40);  // room for the colour bar and its values
  EXPECT_NE(r.out.find("2017_sum_pcp.png: " + std::to_string(png.width) + " x "), std::string::npos) << r.out;
}

TEST(PictureSize, DefaultCellPutsAbout720PixelsAcrossTheLargerSide) {
  WorkFolder folder;
  FrameFileShape shape;
  shape.xcount = 72;
  shape.ycount = 37;
  std::vector<std::string> lines = frame_header(shape);
  lines.push_back(frame_line(1, 1));
  for (int row = 0; row < 37; ++row) lines.push_back(repeat_field("   0.000", 72));
  lines.push_back(":EndFrame");
  folder.write("glb_2017_pcp.r2c", join(lines));
  const ProgramResult r = look(folder, {"glb_2017_pcp.r2c"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const DecodedPng png = read_png(folder.file("glb_2017_pcp.png"));
  EXPECT_EQ(png.width, r2c_look::kMapLeft + 720 + r2c_look::kMapRightMargin);
  EXPECT_EQ(png.at(r2c_look::kMapLeft + 720, r2c_look::kMapTop + 370), kFrame);
}

TEST(SpecialCells, MissingGreyTooWideBlackNegativeTotalGrey) {
  WorkFolder folder;
  std::vector<std::string> frame = frame_header();
  for (const std::string& l : {frame_line(1, 1), std::string("  -1.000********  -1.500"),
                               std::string("   0.000   0.000   0.000"), std::string(":EndFrame")}) {
    frame.push_back(l);
  }
  folder.write("glb_2017_pcp.r2c", join(frame));
  ProgramResult r = look(folder, {"glb_2017_pcp.r2c", "--cell", "8", "-o", "f.png"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  DecodedPng png = read_png(folder.file("f.png"));
  // File row 1 is the southern row (yDelta > 0): the bottom of the picture.
  EXPECT_EQ(cell_pixel(png, 8, 0, 1), pixel_of(r2c_look::kMissingColour));
  EXPECT_EQ(cell_pixel(png, 8, 1, 1), pixel_of(r2c_look::kTooWideColour));
  EXPECT_EQ(cell_pixel(png, 8, 2, 1), (Pixel{255, 255, 217}));  // below the scale: clamped, not missing

  std::vector<std::string> total = total_header(3, 2);
  total.push_back("   -160.      0.     -1.");
  total.push_back("      0.      0.      0.");
  folder.write("2017_sum_pcp.r2c", join(total));
  r = look(folder, {"2017_sum_pcp.r2c", "--cell", "8", "-o", "t.png"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  png = read_png(folder.file("t.png"));
  EXPECT_EQ(cell_pixel(png, 8, 0, 1), pixel_of(r2c_look::kMissingColour));
  EXPECT_EQ(cell_pixel(png, 8, 1, 1), (Pixel{255, 255, 217}));
  EXPECT_EQ(cell_pixel(png, 8, 2, 1), pixel_of(r2c_look::kMissingColour));
}

TEST(Failures, BadFileExitsNonZeroNamingLineAndKeepsAnEarlierPicture) {
  WorkFolder folder;
  std::vector<std::string> lines = frame_header();
  lines.push_back(frame_line(1, 1));
  lines.push_back("   0.000   1.000");
  folder.write("glb_2017_pcp.r2c", join(lines));
  folder.write("old.png", "an earlier picture");
  const ProgramResult r = look(folder, {"glb_2017_pcp.r2c", "-o", "old.png"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "r2c-look: glb_2017_pcp.r2c, line 31: expected 3 values of 8 columns (24 characters), found 2\n");
  EXPECT_EQ(folder.read("old.png"), "an earlier picture");
  EXPECT_FALSE(folder.exists("old.png.partial"));
}

TEST(Failures, UnwritablePictureNamesIt) {
  WorkFolder folder;
  std::vector<std::string> lines = frame_header();
  for (const std::string& l : {frame_line(1, 1), std::string("   0.000   0.000   0.000"),
                               std::string("   0.000   0.000   0.000"), std::string(":EndFrame")}) {
    lines.push_back(l);
  }
  folder.write("glb_2017_pcp.r2c", join(lines));
  const ProgramResult r = look(folder, {"glb_2017_pcp.r2c", "-o", "no/such/folder/p.png"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.err.starts_with("r2c-look: no/such/folder/p.png: cannot open for writing")) << r.err;
}

struct Usage {
  const char* label;
  std::vector<std::string> args;
  std::string first_line;
};

// Test names, not bytes, in failure reports.
void PrintTo(const Usage& c, std::ostream* os) { *os << c.label; }

class UsageErrors : public ::testing::TestWithParam<Usage> {};

TEST_P(UsageErrors, ExitTwoWithUsage) {
  WorkFolder folder;
  const ProgramResult r = look(folder, GetParam().args);
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_TRUE(r.err.starts_with("r2c-look: " + GetParam().first_line + "\nusage: r2c-look ")) << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Table, UsageErrors,
    ::testing::Values(
        Usage{"no_file", {}, "no r2c file given"},
        Usage{"two_files", {"a.r2c", "b.r2c"}, "one r2c file at a time: \"b.r2c\" is a second one"},
        Usage{"unknown_option", {"a.r2c", "--colour"}, "unknown option \"--colour\""},
        Usage{"frame_zero", {"a.r2c", "--frame", "0"}, "--frame \"0\": expected a frame number from 1 to 99999"},
        Usage{"frame_not_number", {"a.r2c", "--frame=x1"}, "--frame \"x1\": expected a frame number from 1 to 99999"},
        Usage{
            "cell_too_big", {"a.r2c", "--cell", "65"}, "--cell \"65\": expected a whole number of pixels from 1 to 64"},
        Usage{"max_negative", {"a.r2c", "--max", "-3"}, "--max \"-3\": expected a number above 0"},
        Usage{"value_missing", {"a.r2c", "-o"}, "-o needs a value"},
        Usage{"info_with_drawing_option",
              {"a.r2c", "--info", "-o", "a.png"},
              "--info prints a summary of the whole file and draws nothing: leave out --frame, --cell, --max and -o"}),
    [](const auto& info) { return std::string(info.param.label); });

// Where the picture goes: a link planted at its partial name is never written through, a
// character device reached through a link (-o /dev/stdout) is written in place and stays, the
// input itself is refused, and an earlier picture keeps its permission bits.
TEST(Output, ThePictureGoesOnlyWhereItIsMeantTo) {
  std::vector<std::string> lines = frame_header();
  for (const std::string& l : {frame_line(1, 1), std::string("   0.000   0.000   0.000"),
                               std::string("   0.000   0.000   0.000"), std::string(":EndFrame")}) {
    lines.push_back(l);
  }
  {
    SCOPED_TRACE("a link planted at p.png.partial");
    WorkFolder folder;
    folder.write("glb_2017_pcp.r2c", join(lines));
    folder.write("victim", "not a picture");
    std::filesystem::create_symlink(folder.file("victim"), folder.file("p.png.partial"));
    const ProgramResult r = look(folder, {"glb_2017_pcp.r2c", "-o", "p.png"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(folder.read("victim"), "not a picture");
    EXPECT_EQ(folder.read("p.png").substr(1, 3), "PNG");
  }
  {
    SCOPED_TRACE("the input as the picture");
    WorkFolder folder;
    folder.write("glb_2017_pcp.r2c", join(lines));
    const ProgramResult r = look(folder, {"glb_2017_pcp.r2c", "-o", "./glb_2017_pcp.r2c"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err,
              "r2c-look: ./glb_2017_pcp.r2c: is the input glb_2017_pcp.r2c (the same file): the picture would "
              "overwrite the file it shows\n");
    EXPECT_EQ(folder.read("glb_2017_pcp.r2c"), join(lines));
  }
  {
    // The picture's bytes, as -o p.png writes them; the summary line then on standard error.
    SCOPED_TRACE("- for standard output, and -- before the file");
    WorkFolder folder;
    folder.write("glb_2017_pcp.r2c", join(lines));
    const ProgramResult to_file = look(folder, {"glb_2017_pcp.r2c", "-o", "p.png"});
    const ProgramResult r = look(folder, {"-o", "-", "--", "glb_2017_pcp.r2c"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, folder.read("p.png"));
    EXPECT_EQ(r.err, "-" + to_file.out.substr(to_file.out.find(':')));
    EXPECT_FALSE(folder.exists("-"));
  }
  {
    SCOPED_TRACE("an earlier picture of mode 0640");
    WorkFolder folder;
    folder.write("glb_2017_pcp.r2c", join(lines));
    folder.write("p.png", "earlier");
    ASSERT_EQ(::chmod(folder.file("p.png").c_str(), 0640), 0);
    EXPECT_EQ(look(folder, {"glb_2017_pcp.r2c", "-o", "p.png"}).exit_code, 0);
    struct stat info {};
    ASSERT_EQ(::stat(folder.file("p.png").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
  }
  {
    SCOPED_TRACE("a link to a character device");
    WorkFolder folder;
    folder.write("glb_2017_pcp.r2c", join(lines));
    if (::mknod(folder.file("null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
      GTEST_SKIP() << "cannot make a device node here";
    }
    std::filesystem::create_symlink(folder.file("null"), folder.file("stdout"));
    const ProgramResult r = look(folder, {"glb_2017_pcp.r2c", "-o", "stdout"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("stdout")));
    EXPECT_TRUE(std::filesystem::is_character_file(folder.file("null")));
    EXPECT_FALSE(folder.exists("stdout.partial"));
  }
}

}  // namespace
}  // namespace r2c_look_test
