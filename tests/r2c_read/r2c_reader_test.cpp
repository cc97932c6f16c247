// Reading r2c files: the hand-made examples of quillmere's two layouts, and a table of
// spoiled files, each failing with the file, the line and what is wrong there.
#include "r2c_read/r2c_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/error.h"
#include "support/program_run.h"
#include "support/r2c_text.h"

namespace r2c_read_test {
namespace {

using quillmere::Variable;
using quillmere::r2c_read::FileKind;
using quillmere::r2c_read::Grid;
using quillmere::r2c_read::read_r2c;
using quillmere::testing::frame_header;
using quillmere::testing::frame_line;
using quillmere::testing::FrameFileShape;
using quillmere::testing::join;
using quillmere::testing::read_file;
using quillmere::testing::repeat_field;
using quillmere::testing::total_header;
using quillmere::testing::with_crlf;
using quillmere::testing::WorkFolder;

// Loads a fixture by its name under FIXTURES_DIR.
std::string fixture(const std::string& name) { return read_file(std::string(FIXTURES_DIR) + "/" + name); }

// Copies one grid row through at(), columns 0 to xcount - 1. file_row counts rows in the order
// they stand in the file.
std::vector<float> row_values(const Grid& grid, int file_row) {
  std::vector<float> out;
  for (int c = 0; c < grid.header.xcount; ++c) out.push_back(grid.at(file_row, c));
  return out;
}

// Each test runs once per line end, "\r\n" and "\n", so both forms of the same fixture must read
// alike.
class Examples : public ::testing::TestWithParam<std::string> {};

// The fixtures are kept with LF; the program writes CR LF: both must read the same.
TEST_P(Examples, FrameFilesAndTotalFileReadAsWritten) {
  WorkFolder folder;
  const std::string line_end = GetParam();
  // Writes a fixture under a new name, converted to CR LF on the CRLF pass, and returns the path
  // for read_r2c.
  const auto write = [&](const std::string& name, const std::string& fixture_name) {
    const std::string text = fixture(fixture_name);
    folder.write(name, line_end == "\r\n" ? with_crlf(text) : text);
    return folder.file(name);
  };

  const Grid pcp = read_r2c(write("glb_2017_pcp.r2c", "pcp_run/glb_2017_pcp.r2c"), 2);
  EXPECT_EQ(pcp.header.kind, FileKind::frames);
  EXPECT_EQ(pcp.header.variable, Variable::precipitation);
  EXPECT_EQ(pcp.header.xcount, 3);
  EXPECT_EQ(pcp.header.ycount, 2);
  EXPECT_EQ(pcp.header.xdelta, 0.5);
  EXPECT_EQ(pcp.header.ydelta, 0.25);
  EXPECT_EQ(pcp.header.projection, "LAT LONG");
  EXPECT_EQ(pcp.header.ellipsoid, "WGS84");
  EXPECT_EQ(pcp.frame, 2);
  EXPECT_EQ(pcp.date, "2017/01/01 07:00");
  EXPECT_EQ(pcp.line, 34);  // after the 29 header lines and frame 1's four
  EXPECT_EQ(row_values(pcp, 0), (std::vector<float>{7.0f, 800.0f, -1.0f}));
  EXPECT_EQ(row_values(pcp, 1), (std::vector<float>{4.0f, -1.0f, 0.047f}));

  // Without a frame number: the first.
  const Grid first = read_r2c(folder.file("glb_2017_pcp.r2c"), std::nullopt);
  EXPECT_EQ(first.frame, 1);
  EXPECT_EQ(first.line, 30);
  EXPECT_EQ(row_values(first, 0), (std::vector<float>{-1.5f, 0.0f, 24.6f}));

  // The temperature fixture mixes signs and widths, such as -40.0, 0.01 and -100.0. Its values
  // must read back exactly as the floats given.
  const Grid tmp = read_r2c(write("glb_2017_tmp.r2c", "tmp_run/glb_2017_tmp.r2c"), 2);
  EXPECT_EQ(tmp.header.variable, Variable::temperature);
  EXPECT_EQ(tmp.date, "2017/01/01 07:00");
  EXPECT_EQ(row_values(tmp, 0), (std::vector<float>{37.1f, -40.0f, 0.01f}));
  EXPECT_EQ(row_values(tmp, 1), (std::vector<float>{100.0f, 100.0f, -100.0f}));

  // A yearly total file has no frames: no frame number is passed, and frame comes back as 0.
  const Grid total = read_r2c(write("2017_sum_pcp.r2c", "pcp_run/2017_sum_pcp.r2c"), std::nullopt);
  EXPECT_EQ(total.header.kind, FileKind::total);
  EXPECT_EQ(total.header.variable, Variable::precipitation);
  EXPECT_EQ(total.header.ydelta, 0.25);
  EXPECT_EQ(total.header.projection, "LAT LONG");
  EXPECT_EQ(total.header.ellipsoid, "WGS84");
  EXPECT_EQ(total.frame, 0);
  EXPECT_EQ(row_values(total, 0), (std::vector<float>{1.0f, 799.0f, 24.0f}));
  EXPECT_EQ(row_values(total, 1), (std::vector<float>{6.0f, 3.0f, -2.0f}));
}

INSTANTIATE_TEST_SUITE_P(LineEnds, Examples, ::testing::Values("\r\n", "\n"),
                         [](const auto& info) { return info.param == "\n" ? "LF" : "CRLF"; });

TEST(TotalFile, GridRowsLongerThan141FieldsGoOnOverSeveralLines) {
  // 150 columns: each grid row is a line of 141 fields and a line of 9.
  std::vector<std::string> lines = total_header(150, 2);
  // Each row's first line holds 141 fields of 8 columns, with column c holding c mod 10. In row 1,
  // the last field on that line is -140 instead.
  for (int row = 0; row < 2; ++row) {
    std::string first;
    for (int c = 0; c < 141; ++c) first += c == 140 && row == 1 ? "   -140." : "      " + std::to_string(c % 10) + ".";
    lines.push_back(first);
    // Each continuation line holds eight fields of 7 and then a ninth field, so 141 + 9 = 150
    // columns. Row 0 ends in 1234. Row 1 ends in eight asterisks, which must read as too wide and
    // not fail.
    lines.push_back(repeat_field("      7.", 8) + (row == 0 ? "   1234." : "********"));
  }
  WorkFolder folder;
  folder.write("2017_sum_pcp.r2c", join(lines));
  const Grid total = read_r2c(folder.file("2017_sum_pcp.r2c"), std::nullopt);
  // Column 139 holds 139 mod 10 = 9, on the first line of row 0.
  EXPECT_EQ(total.at(0, 139), 9.0f);
  // Column 141 is the first field of the continuation line.
  EXPECT_EQ(total.at(0, 141), 7.0f);
  EXPECT_EQ(total.at(0, 149), 1234.0f);
  EXPECT_EQ(total.at(1, 140), -140.0f);
  EXPECT_FALSE(total.is_too_wide(0, 149));
  // Only the asterisk field is flagged. The same column in row 0 holds a real 1234.
  EXPECT_TRUE(total.is_too_wide(1, 149));
}

// A valid 3 x 2 precipitation frame file of two frames (header lines 1 to 29, frame 1 on
// lines 30 to 33, frame 2 on lines 34 to 37), to be spoiled.
std::vector<std::string> two_frames() {
  // Row 2 of frame 1 carries an eight-asterisk field, so the unspoiled file already holds a
  // too-wide value that must read without error.
  std::vector<std::string> lines = frame_header();
  for (const std::string& l :
       {frame_line(1, 1), std::string("   0.000   1.500  -1.000"), std::string("   2.000********   0.125"),
        std::string(":EndFrame"), frame_line(2, 7), std::string("   3.000   0.000   0.000"),
        std::string("   0.000   0.000  12.000"), std::string(":EndFrame")}) {
    lines.push_back(l);
  }
  return lines;
}

std::vector<std::string> total_2x3() {
  std::vector<std::string> lines = total_header(3, 2);
  lines.push_back("      1.   1598.     48.");
  lines.push_back("     11.      6.     -4.");
  return lines;
}

// Each entry holds one spoiled file, the frame asked for, and the exact report that reading it
// must give.
struct BadFile {
  const char* label;
  std::function<std::string()> text;
  std::optional<std::int32_t> frame;
  std::int64_t line;    // 0: the report names the file alone
  std::string message;  // what follows "file, line N: "
};

// The lines are captured by copy, and the lambda is mutable so it can edit that copy. Each call
// swaps the 1-based line and joins the result, leaving the shared template unchanged.
std::function<std::string()> replaced(std::vector<std::string> lines, std::size_t line, std::string with) {
  return [=]() mutable {
    lines[line - 1] = with;
    return join(lines);
  };
}

// Keeps only the first `line` lines, so the file ends right after that line.
std::function<std::string()> cut_after(std::vector<std::string> lines, std::size_t line) {
  return [=]() mutable {
    lines.resize(line);
    return join(lines);
  };
}

// These cases cover header faults, frame layout and sequence faults, row and field faults, and
// text that is too long or not text at all. They end with faults of total files. Each case changes
// one line of a valid file, cuts the file short, or asks for a frame that cannot be read.
std::vector<BadFile> bad_files() {
  // Only the name is changed to tmp. The units line keeps the precipitation units, which the
  // reader refuses for tmp.
  FrameFileShape tmp_with_pcp_units;
  tmp_with_pcp_units.name = "tmp";
  FrameFileShape flat;
  // A y spacing of zero, refused on the :yDelta line.
  flat.ydelta = "0.000000";
  return {
      {"empty", [] { return std::string(); }, std::nullopt, 0, "the file is empty: not an r2c file"},
      {"not_r2c", replaced(two_frames(), 1, "GRIB"), std::nullopt, 1,
       "expected the r2c header's first line (40 '#', led by a blank in a yearly total file), found \"GRIB\""},
      {"unknown_keyword", replaced(two_frames(), 7, ":Colour red"), std::nullopt, 7,
       "unknown header keyword \":Colour\""},
      {"keyword_twice", replaced(two_frames(), 21, ":xCount 3"), std::nullopt, 21,
       ":xCount appears twice (first on line 20)"},
      {"count_not_a_number", replaced(two_frames(), 20, ":xCount             3.5"), std::nullopt, 20,
       ":xCount is \"3.5\", not a whole number from 1 to 50000000"},
      {"no_name", replaced(two_frames(), 13, "#"), std::nullopt, 29, "the header has no :Name line"},
      {"other_variable", replaced(two_frames(), 13, ":Name      sno"), std::nullopt, 13,
       ":Name is \"sno\": quillmere writes pcp or tmp"},
      {"units_of_other_variable", [=] { return join(frame_header(tmp_with_pcp_units)); }, std::nullopt, 27,
       ":AttributeUnits is \"1 kg/(m^2)\", but tmp is in \"dC\""},
      {"zero_spacing", [=] { return join(frame_header(flat)); }, std::nullopt, 23,
       ":yDelta is \"0.000000\", not a non-zero number"},
      {"stray_text_in_header", replaced(two_frames(), 14, "pcp"), std::nullopt, 14,
       "expected a header keyword line (\":...\") or a comment (\"#...\"), found \"pcp\""},
      {"frame_inside_header", replaced(two_frames(), 28, frame_line(1, 1)), std::nullopt, 28,
       "a :frame line before the header's :EndHeader line"},
      {"ends_in_header", cut_after(two_frames(), 20), std::nullopt, 20,
       "the file ends before the header's :EndHeader line"},
      {"frame_line_layout", replaced(two_frames(), 30, ":frame 1 1 2017/01/01"), std::nullopt, 30,
       "expected the line of frame 1 like \":frame    1    1     \"2017/01/01  01:00\"\", found "
       "\":frame 1 1 2017/01/01\""},
      {"frame_out_of_sequence", replaced(two_frames(), 34, frame_line(3, 7)), 2, 34,
       "frame numbered 3 and 3 where frame 2 comes next"},
      {"row_too_short", replaced(two_frames(), 31, "   0.000   1.500"), std::nullopt, 31,
       "expected 3 values of 8 columns (24 characters), found 2"},
      {"row_ragged", replaced(two_frames(), 32, "   2.000  0.000   0.125"), std::nullopt, 32,
       "expected 3 values of 8 columns (24 characters), found 23 characters"},
      {"row_where_end_expected", replaced(two_frames(), 32, ":EndFrame"), std::nullopt, 32,
       "expected 3 values of 8 columns (24 characters), found \":EndFrame\""},
      {"field_not_a_number", replaced(two_frames(), 31, "   0.000   1.5x0  -1.000"), std::nullopt, 31,
       "column 9: \"   1.5x0\" is not a value of 8 columns with 3 decimals"},
      {"blank_field", replaced(two_frames(), 32, "           0.000   0.125"), std::nullopt, 32,
       "column 1: \"        \" is not a value of 8 columns with 3 decimals"},
      {"temperature_field_in_pcp", replaced(two_frames(), 32, "   2.000    1.00   0.125"), std::nullopt, 32,
       "column 9: \"    1.00\" is not a value of 8 columns with 3 decimals"},
      {"end_frame_missing", replaced(two_frames(), 33, "   0.000   0.000   0.000"), std::nullopt, 33,
       "expected :EndFrame after the 2 rows of frame 1, found \"   0.000   0.000   0.000\""},
      {"ends_inside_frame", cut_after(two_frames(), 35), 2, 36,
       "the file ends inside frame 2: expected 2 rows, found 1"},
      {"ends_before_end_frame", cut_after(two_frames(), 36), 2, 37, "the file ends inside frame 2: expected :EndFrame"},
      {"frame_not_in_file", [] { return join(two_frames()); }, 3, 0, "the file holds 2 frames: there is no frame 3"},
      {"no_frames", [] { return join(frame_header()); }, std::nullopt, 0, "the file holds no frames"},
      // Frames before the chosen one are not parsed value by value, but their layout is checked.
      {"skipped_frame_row_short", replaced(two_frames(), 31, "   0.000"), 2, 31,
       "expected 3 values of 8 columns (24 characters), found 1"},
      {"nul_byte", replaced(two_frames(), 31, std::string("   0.000\0  1.500  -1.000", 24)), std::nullopt, 31,
       "holds a NUL character: not a text file"},
      {"binary_line", [] { return join(frame_header()) + std::string(5000, 'x'); }, std::nullopt, 30,
       "longer than 256 characters: not a line of an r2c file as quillmere writes it"},
      {"total_header_line_not_led_by_blank", replaced(total_2x3(), 17, ":xOrigin -100.0"), std::nullopt, 17,
       "expected a header line led by a blank (yearly total file), found \":xOrigin -100.0\""},
      {"total_of_other_variable", replaced(total_2x3(), 20, " :AttributeName 1 tmp"), std::nullopt, 20,
       ":AttributeName is \"1 tmp\": a yearly total file holds \"1 pcp\""},
      {"total_with_decimals", replaced(total_2x3(), 32, "    11.0      6.     -4."), std::nullopt, 32,
       "column 1: \"    11.0\" is not a value of 8 columns with 0 decimals"},
      {"total_text_after_grid", [] { return join(total_2x3()) + ":frame\r\n"; }, std::nullopt, 33,
       "unexpected text after the last of the 2 grid rows: \":frame\""},
      {"total_ends_early", cut_after(total_2x3(), 31), std::nullopt, 32,
       "the file ends inside the grid: expected 2 rows, found 1"},
      {"frame_of_a_total", [] { return join(total_2x3()); }, 1, 0,
       "a yearly total file has no frames: leave out --frame"},
  };
}

// Test names, not bytes, in failure reports.
void PrintTo(const BadFile& c, std::ostream* os) { *os << c.label; }

class BadFiles : public ::testing::TestWithParam<BadFile> {};

// The report must equal "path, line N: message" exactly, or "path: message" when line is 0.
TEST_P(BadFiles, FailNamingFileAndLine) {
  const BadFile& bad = GetParam();
  WorkFolder folder;
  // Every case writes under the same name, so each expected message can be built from the path on
  // the next line.
  folder.write("glb_2017_pcp.r2c", bad.text());
  const std::string path = folder.file("glb_2017_pcp.r2c");
  try {
    read_r2c(path, bad.frame);
    FAIL() << "read without error";
  } catch (const quillmere::Error& e) {
    const std::string where = bad.line > 0 ? path + ", line " + std::to_string(bad.line) + ": " : path + ": ";
    EXPECT_EQ(e.report(), where + bad.message);
  }
}

// Cases are named by their labels. Labels use only letters and underscores, so they can serve as
// googletest names.
INSTANTIATE_TEST_SUITE_P(Table, BadFiles, ::testing::ValuesIn(bad_files()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(MissingFile, NamedInTheReport) {
  try {
    // A path in a folder that does not exist: the report names the path and gives no line.
    read_r2c("/nonexistent/glb_2017_pcp.r2c", std::nullopt);
    FAIL() << "read without error";
  } catch (const quillmere::Error& e) {
    EXPECT_EQ(e.report(), "/nonexistent/glb_2017_pcp.r2c: cannot open the file for reading");
  }
}

}  // namespace
}  // namespace r2c_read_test
