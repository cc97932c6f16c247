// Whole runs of r2c-export on sample years that quillmere converts here (8 x 5 cells of 45
// degrees, every seventh point missing), their exports read back by other programs: Python's
// netCDF4 (check_export.py compares every cell, date and missing cell with the r2c file and with
// the GRIB file as grib_get_data reads it), GDAL (the grid north up, its nodata, a frame as GDAL
// lays it out), CDO (monthly sums against the frames summed here); the CSV of points against the
// r2c cells; and the failures, which leave no output and an earlier one as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "support/program_run.h"
#include "support/r2c_text.h"
#include "support/r2c_values.h"

namespace r2c_export_test {
namespace {

using quillmere::testing::frame_header;
using quillmere::testing::frame_line;
using quillmere::testing::join;
using quillmere::testing::ProgramResult;
using quillmere::testing::run_in;
using quillmere::testing::run_ok;
using quillmere::testing::value_lines;
using quillmere::testing::WorkFolder;

// Eight columns of 45 degrees span 360 degrees of longitude. Five rows span 225 degrees, from
// -112.5 to 112.5.
constexpr int kColumns = 8;
constexpr int kRows = 5;
// 365 days of four six-hour frames.
constexpr int kFrames = 1460;
// The NetCDF library's default fill value of floats, 15 x 2^119.
constexpr float kNetcdfFill = 9.9692099683868690e+36f;

// How the configuration lays the GRIB rows (north to south) out in the r2c file.
struct Layout {
  const char* label;
  // With a positive ydelta, the origin -112.5 is the south edge and the first file row is the
  // southernmost. With 112.5 and -45, the first row is the northernmost.
  std::string yorigin;
  std::string ydelta;
  // This is written into the configuration as it stands.
  std::string domain;
  bool rows_northwards;  // the file's first row the southernmost
};

const Layout kNorthwards{"rows_northwards", "-112.5", "45.0", "NW", true};
const Layout kSouthwards{"rows_southwards", "112.5", "-45.0", "--", false};

// A sample year of `variable` converted by quillmere in `folder`: glb_2017_VAR.grb, .r2c, and
// 2017_sum_pcp.r2c for precipitation.
void convert_year(const WorkFolder& folder, const std::string& variable, const Layout& layout) {
  // Makes the sample GRIB of 8 x 5 points with every seventh point missing.
  run_ok(folder.path(), MAKE_SAMPLE_GRIB_BINARY,
         {"--var", variable, "--ni", "8", "--nj", "5", "--missing-every", "7", "-o", "glb_2017_" + variable + ".grb"});
  // Only the y origin, the y delta and the domain line vary with the layout. The other lines, x
  // origin -22.5, 8 columns, 5 rows and 45 degrees among them, are the same for every year.
  folder.write("quillmere.cfg", "-22.5\n" + layout.yorigin + "\n8\n5\n45.0\n" + layout.ydelta +
                                    "\nLATLONG\nWGS84\n6\n1.0\n" + layout.domain + "\ndK\n");
  // create_symlink throws if "wgrib" already exists, so convert_year is called once per folder.
  std::filesystem::create_symlink(WGRIB_BINARY, folder.file("wgrib"));
  run_ok(folder.path(), QUILLMERE_BINARY, {"glb_2017_" + variable + ".grb"});
}

// getline drops the newline, and the trailing carriage return is removed too, so files with CRLF
// endings split into the same lines.
std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The stamps of the r2c file's frames, "2017/01/01  01:00".
std::vector<std::string> frame_stamps(const std::string& r2c) {
  std::vector<std::string> stamps;
  for (const std::string& line : split_lines(r2c)) {
    // The stamp is the 17 characters after the first quote: ten of date, two spaces, five of time.
    if (line.starts_with(":frame")) stamps.push_back(line.substr(line.find('"') + 1, 17));
  }
  return stamps;
}

// The text of the field of file row `row`, column `column` of frame `frame` (1-based), trimmed.
std::string field_text(const std::vector<std::string>& lines, int frame, int row, int column) {
  int seen = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with(":frame") && ++seen == frame) {
      const std::string field = lines[i + 1 + static_cast<std::size_t>(row)].substr(column * 8, 8);
      return field.substr(field.find_first_not_of(' '));
    }
  }
  return "?";
}

// Runs check_export.py under Python 3 in the work folder, with the script's own arguments after
// it.
ProgramResult check_with_python(const WorkFolder& folder, const std::vector<std::string>& args) {
  std::vector<std::string> all = {CHECK_EXPORT_SCRIPT};
  all.insert(all.end(), args.begin(), args.end());
  return run_in(folder.path(), PYTHON3_BINARY, all);
}

// The search restarts one character after each match, so overlapping matches are counted too.
int count_of(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

struct Year {
  const char* label;
  std::string variable;
  Layout layout;
  // -1 for precipitation and 100 for temperature, as cell_value treats them in frames.
  float missing_value;  // as quillmere writes a missing cell in the frames
};

// Gives gtest the label to print for the parameter instead of its bytes.
void PrintTo(const Year& y, std::ostream* os) { *os << y.label; }

class Years : public ::testing::TestWithParam<Year> {};

TEST_P(Years, EveryCellDateAndMissingCellAsTheR2cAndTheGribHoldThem) {
  const Year& year = GetParam();
  WorkFolder folder;
  convert_year(folder, year.variable, year.layout);
  // An ASSERT inside a helper returns only from the helper, so the fatal failure is checked here.
  ASSERT_FALSE(HasFatalFailure());
  const std::string r2c_name = "glb_2017_" + year.variable + ".r2c";
  const std::string r2c = folder.read(r2c_name);
  const auto rows = value_lines(r2c);
  // value_lines gives one row per line across all frames: 1460 x 5 = 7300 rows.
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kFrames * kRows));
  int missing = 0;
  // Counts the cells equal to the marker. The summary line must report this same number.
  for (const auto& row : rows) missing += static_cast<int>(std::count(row.begin(), row.end(), year.missing_value));

  const ProgramResult run = run_in(folder.path(), R2C_EXPORT_BINARY, {r2c_name, "-o", "year.nc"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // 1460 frames six hours apart from 01:00 on 1 January end 1459 x 6 = 8754 h later, which is 364
  // days and 18 h, giving 19:00 on 31 December.
  EXPECT_EQ(run.out, "year.nc: 1460 frames of 8 x 5 cells, 2017-01-01 01:00 to 2017-12-31 19:00, " +
                         std::to_string(missing) + " missing cells written as _FillValue\n");
  EXPECT_EQ(run.err, "");
  // A successful run leaves no ".partial" file beside its output.
  EXPECT_FALSE(folder.exists("year.nc.partial"));

  std::vector<std::string> check = {
      "year.nc", r2c_name, "--grib", "glb_2017_" + year.variable + ".grb", "--grib-get-data", GRIB_GET_DATA_BINARY};
  // Only the temperature year passes --kelvin to the script.
  if (year.variable == "tmp") check.push_back("--kelvin");
  const ProgramResult checked = check_with_python(folder, check);
  EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;

  // GDAL: the grid's west and north edges at the top left (the 5 rows of 45 degrees from the south
  // edge at -112.5 end at 112.5), rows going south, one band per frame, the fill as nodata.
  const ProgramResult info = run_in(folder.path(), GDALINFO_BINARY, {"year.nc"});
  ASSERT_EQ(info.exit_code, 0) << info.err;
  // GDAL's origin is the top left corner whatever the file's row order: west edge -22.5, north
  // edge 112.5.
  EXPECT_NE(info.out.find("Size is 8, 5\n"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Origin = (-22.500000000000000,112.500000000000000)\n"), std::string::npos);
  EXPECT_NE(info.out.find("Pixel Size = (45.000000000000000,-45.000000000000000)\n"), std::string::npos);
  EXPECT_EQ(count_of(info.out, "\nBand "), kFrames);
  // GDAL prints the fill rounded to six digits.
  EXPECT_EQ(count_of(info.out, "NoData Value=9.96921e+36\n"), kFrames);

  // Frame 2 as GDAL lays it out, the top row first: the file's last row first when its rows run
  // northwards.
  const ProgramResult grid =
      run_in(folder.path(), GDAL_TRANSLATE_BINARY, {"-q", "-of", "AAIGrid", "-b", "2", "year.nc", "frame2.asc"});
  ASSERT_EQ(grid.exit_code, 0) << grid.err;
  const std::vector<std::string> asc = split_lines(folder.read("frame2.asc"));
  ASSERT_EQ(asc.size(), 6u + kRows) << folder.read("frame2.asc");  // ncols nrows xllcorner yllcorner cellsize NODATA
  EXPECT_EQ(asc[0], "ncols        8");
  EXPECT_EQ(asc[1], "nrows        5");
  for (int top = 0; top < kRows; ++top) {
    // With northward rows, GDAL's top row is the file's last: top 0 is file row 4.
    const int file_row = year.layout.rows_northwards ? kRows - 1 - top : top;
    // Frame 2's rows start after frame 1's five rows.
    const std::vector<double>& expected = rows[static_cast<std::size_t>(kRows + file_row)];  // frame 2
    std::istringstream shown(asc[6 + static_cast<std::size_t>(top)]);
    for (int c = 0; c < kColumns; ++c) {
      std::string text;
      shown >> text;
      if (expected[static_cast<std::size_t>(c)] == year.missing_value) {
        // The cell must come back as the NetCDF fill, not as the r2c marker.
        EXPECT_EQ(static_cast<float>(std::stod(text)), kNetcdfFill) << "top row " << top << " column " << c;
      } else {
        // Both sides are compared as floats, the type the values are exported in.
        EXPECT_EQ(static_cast<float>(std::stod(text)), static_cast<float>(expected[static_cast<std::size_t>(c)]))
            << "top row " << top << " column " << c;
      }
    }
  }
}

// Precipitation is checked in both layouts and temperature only with northward rows.
INSTANTIATE_TEST_SUITE_P(Table, Years,
                         ::testing::Values(Year{"pcp_rows_northwards", "pcp", kNorthwards, -1.0f},
                                           Year{"pcp_rows_southwards", "pcp", kSouthwards, -1.0f},
                                           Year{"tmp_rows_northwards", "tmp", kNorthwards, 100.0f}),
                         [](const auto& info) { return std::string(info.param.label); });

// CDO's monthly sums of the export must match the r2c frames summed here by the month of each
// stamp, skipping missing cells.
TEST(NetcdfExport, CdoMonthlySumsAreTheFramesOfEachMonthSummedByHand) {
  WorkFolder folder;
  convert_year(folder, "pcp", kNorthwards);
  ASSERT_FALSE(HasFatalFailure());
  run_ok(folder.path(), R2C_EXPORT_BINARY, {"glb_2017_pcp.r2c", "-o", "year.nc"});
  run_ok(folder.path(), CDO_BINARY, {"-s", "monsum", "year.nc", "months.nc"});
  const ProgramResult table = run_ok(folder.path(), CDO_BINARY, {"-s", "outputtab,date,lon,lat,value", "months.nc"});
  ASSERT_FALSE(HasFatalFailure());

  // Each frame falls in the month of its stamp, which lies inside the six hours it holds.
  const std::string r2c = folder.read("glb_2017_pcp.r2c");
  const std::vector<std::string> stamps = frame_stamps(r2c);
  const auto rows = value_lines(r2c);
  ASSERT_EQ(stamps.size(), static_cast<std::size_t>(kFrames));
  struct Sum {
    double total = 0;
    int frames = 0;
  };
  // The key uses the integer cell centre, the same form as CDO's lon and lat after truncation.
  std::map<std::tuple<int, int, int>, Sum> sums;  // month, lon, lat of the cell centre
  for (int k = 0; k < kFrames; ++k) {
    // The month is characters 5 and 6 of "2017/01/01  01:00".
    const int month = std::stoi(stamps[static_cast<std::size_t>(k)].substr(5, 2));
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        // Frame k's row r is row k x 5 + r of the flat list. With northward rows, r = 0 is the
        // southernmost row, at latitude -90.
        const double v = rows[static_cast<std::size_t>(k * kRows + r)][static_cast<std::size_t>(c)];
        Sum& sum = sums[{month, c * 45, -90 + r * 45}];  // centres: xOrigin -22.5 and yOrigin -112.5 plus half a cell
        // A missing frame adds nothing. A cell missing in every frame of a month keeps 0 frames.
        if (v == -1.0) continue;
        sum.total += v;
        ++sum.frames;
      }
    }
  }
  int compared = 0;
  for (const std::string& line : split_lines(table.out)) {
    if (line.starts_with("#")) continue;
    std::istringstream fields(line);
    std::string date;
    double lon = 0;
    double lat = 0;
    double value = 0;
    fields >> date >> lon >> lat >> value;
    // at throws for a key never filled, so a cell CDO reports outside the grid fails the test.
    const Sum& sum = sums.at({std::stoi(date.substr(5, 2)), static_cast<int>(lon), static_cast<int>(lat)});
    if (sum.frames == 0) {
      // When every frame of the month is missing, CDO's sum is the fill value.
      EXPECT_EQ(value, 9.96921e+36) << line;
    } else {
      // The tolerance is the larger of 0.01 and 1e-5 of the total: a total of 5000 allows 0.05.
      EXPECT_NEAR(value, sum.total, std::max(0.01, 1e-5 * sum.total)) << line;
    }
    ++compared;
  }
  // 12 months x 40 cells = 480 lines.
  EXPECT_EQ(compared, 12 * kColumns * kRows);
}

TEST(NetcdfExport, YearlyTotalIsOneStepOverTheYearWithItsMissingCellsAsFill) {
  WorkFolder folder;
  convert_year(folder, "pcp", kNorthwards);
  ASSERT_FALSE(HasFatalFailure());
  int missing = 0;
  for (const auto& row : value_lines(folder.read("2017_sum_pcp.r2c"))) {
    // In the total file, every negative cell is counted as missing.
    missing += static_cast<int>(std::count_if(row.begin(), row.end(), [](double v) { return v < 0; }));
  }
  // The sample must have at least one missing total, or the fill would go untested.
  ASSERT_GT(missing, 0);
  const ProgramResult run = run_in(folder.path(), R2C_EXPORT_BINARY, {"2017_sum_pcp.r2c"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "2017_sum_pcp.nc: yearly total of 8 x 5 cells, " + std::to_string(missing) +
                         " missing cells written as _FillValue\n");
  const ProgramResult checked = check_with_python(
      folder,
      {"2017_sum_pcp.nc", "2017_sum_pcp.r2c", "--grib", "glb_2017_pcp.grb", "--grib-get-data", GRIB_GET_DATA_BINARY});
  EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;

  const ProgramResult info = run_ok(folder.path(), GDALINFO_BINARY, {"2017_sum_pcp.nc"});
  EXPECT_EQ(count_of(info.out, "\nBand "), 1);
  EXPECT_NE(info.out.find("Origin = (-22.500000000000000,112.500000000000000)\n"), std::string::npos);
  // Half of the frame clock's 365 days.
  const ProgramResult time = run_ok(folder.path(), CDO_BINARY, {"-s", "showtimestamp", "2017_sum_pcp.nc"});
  // 182.5 days after 1 January 00:00 is 2 July 12:00.
  EXPECT_EQ(time.out, "  2017-07-02T12:00:00\n");

  // The year comes from the file's name; a total under another name is given it.
  std::filesystem::copy_file(folder.file("2017_sum_pcp.r2c"), folder.file("total.r2c"));
  const ProgramResult unnamed = run_in(folder.path(), R2C_EXPORT_BINARY, {"total.r2c"});
  // Exit code 1: a file that cannot be exported, not a usage error.
  EXPECT_EQ(unnamed.exit_code, 1);
  EXPECT_EQ(unnamed.err,
            "r2c-export: total.r2c: a yearly total file does not say its year, and its name does not start with one "
            "(2017_sum_pcp.r2c): give it with --year YEAR\n");
  // The refusal creates no output.
  EXPECT_FALSE(folder.exists("total.nc"));
  run_ok(folder.path(), R2C_EXPORT_BINARY, {"total.r2c", "--year", "1999"});
  // 1999 also has 365 days, so its midpoint is also 2 July 12:00.
  EXPECT_EQ(run_ok(folder.path(), CDO_BINARY, {"-s", "showtimestamp", "total.nc"}).out, "  1999-07-02T12:00:00\n");
}

TEST(PointExport, EachPointTheTextOfTheR2cCellHoldingIt) {
  WorkFolder folder;
  convert_year(folder, "pcp", kNorthwards);
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<std::string> lines = split_lines(folder.read("glb_2017_pcp.r2c"));
  const std::vector<std::string> stamps = frame_stamps(folder.read("glb_2017_pcp.r2c"));
  // 100 E, 50 N lies in the cell of column 2 (67.5 to 112.5 E) and row 3 (22.5 to 67.5 N); the
  // second point is the centre of a cell missing in frame 1, given west of the antimeridian.
  int missing_row = -1;
  int missing_column = -1;
  for (int r = 0; r < kRows && missing_row < 0; ++r) {
    for (int c = 0; c < kColumns && missing_row < 0; ++c) {
      if (field_text(lines, 1, r, c) == "-1.000") {
        missing_row = r;
        missing_column = c;
      }
    }
  }
  ASSERT_GE(missing_row, 0);
  // The centre of column c is at 45c. Subtracting 360 gives it west of the antimeridian: column 3
  // (135 E) is given as -225, so the export must wrap longitudes.
  const int missing_lon = missing_column * 45 - 360;
  const int missing_lat = -90 + missing_row * 45;
  const std::string second = std::to_string(missing_lon) + "," + std::to_string(missing_lat);

  std::string expected = "frame,date,lon,lat,cell_lon,cell_lat,value\n";
  for (int k = 1; k <= kFrames; ++k) {
    std::string date = stamps[static_cast<std::size_t>(k - 1)];
    // "2017/01/01  01:00" becomes "2017-01-01 01:00". substr(12, 5) skips the two spaces.
    date = date.substr(0, 4) + "-" + date.substr(5, 2) + "-" + date.substr(8, 2) + " " + date.substr(12, 5);
    // Row 3 from the south is centred at 45 N and column 2 at 90 E, which are the cell_lat and
    // cell_lon on this point's line.
    const std::string first_value = field_text(lines, k, 3, 2);
    const std::string second_value = field_text(lines, k, missing_row, missing_column);
    expected += std::to_string(k) + "," + date + ",100,50,90,45," + first_value + "\n";
    expected += std::to_string(k) + "," + date + "," + second + "," + std::to_string(missing_column * 45) + "," +
                std::to_string(missing_lat) + "," + (second_value == "-1.000" ? "" : second_value) + "\n";
  }
  const std::vector<std::string> args = {"glb_2017_pcp.r2c", "--point", "100,50", "--point", second};
  std::vector<std::string> to_file = args;
  to_file.insert(to_file.end(), {"-o", "points.csv"});
  const ProgramResult file = run_in(folder.path(), R2C_EXPORT_BINARY, to_file);
  ASSERT_EQ(file.exit_code, 0) << file.err;
  // Writing to a file prints a summary line. Writing to standard output prints the CSV alone.
  EXPECT_EQ(file.out, "points.csv: 1460 frames of 8 x 5 cells\n");
  EXPECT_EQ(folder.read("points.csv"), expected);

  std::vector<std::string> to_console = args;
  to_console.insert(to_console.end(), {"-o", "-"});
  const ProgramResult console = run_in(folder.path(), R2C_EXPORT_BINARY, to_console);
  ASSERT_EQ(console.exit_code, 0) << console.err;
  EXPECT_EQ(console.out, expected);
  EXPECT_FALSE(folder.exists("-"));

  const ProgramResult total =
      run_in(folder.path(), R2C_EXPORT_BINARY, {"2017_sum_pcp.r2c", "--point", "100,50", "--point", second, "-o", "-"});
  ASSERT_EQ(total.exit_code, 0) << total.err;
  const auto totals = value_lines(folder.read("2017_sum_pcp.r2c"));
  // A total has one line per point, "total" and the year in place of frame and date. The value has
  // no decimals, and a missing one is empty.
  EXPECT_EQ(total.out, "frame,date,lon,lat,cell_lon,cell_lat,value\ntotal,2017,100,50,90,45," +
                           std::to_string(static_cast<int>(totals[3][2])) + "\ntotal,2017," + second + "," +
                           std::to_string(missing_column * 45) + "," + std::to_string(missing_lat) + ",\n");
}

// A 3 x 2 precipitation frame file of -100 to -98.5 E, 40 to 40.5 N, with the frames stamped at
// the hours given.
std::string small_frames(const std::vector<int>& hours) {
  // frame_header and frame_line come from the test support. Each frame has two rows of three
  // 8-character fields, one of them the missing marker -1.000.
  std::vector<std::string> lines = frame_header();
  for (std::size_t k = 0; k < hours.size(); ++k) {
    lines.push_back(frame_line(static_cast<int>(k + 1), hours[k]));
    lines.push_back("   0.000   1.500  -1.000");
    lines.push_back("   2.000   3.000   0.125");
    lines.push_back(":EndFrame");
  }
  return join(lines);
}

TEST(ExportFailures, NothingIsWrittenAndAnEarlierOutputStays) {
  WorkFolder folder;
  convert_year(folder, "pcp", kNorthwards);
  ASSERT_FALSE(HasFatalFailure());
  // Frame 3's second row spoiled.
  std::vector<std::string> lines = split_lines(folder.read("glb_2017_pcp.r2c"));
  // i + 1 is frame 3's first value row and i + 2 its second.
  std::size_t spoiled = 0;
  for (std::size_t i = 0, seen = 0; i < lines.size(); ++i) {
    if (lines[i].starts_with(":frame") && ++seen == 3) spoiled = i + 2;
  }
  // Characters 8 to 15 are the second field, so the error is reported at column 9, counted from 1.
  lines[spoiled].replace(8, 8, "   1.5x0");
  folder.write("bad_2017_pcp.r2c", join(lines));
  // Lines are counted from 1, one more than the vector's index.
  const std::string at_line = "bad_2017_pcp.r2c, line " + std::to_string(spoiled + 1) + ": column 9: \"   1.5x0\"";
  folder.write("small.r2c", small_frames({1, 7}));
  // The stamps 1, 7 and 19 give gaps of 6 and then 12 hours.
  folder.write("uneven.r2c", small_frames({1, 7, 19}));
  folder.write("single.r2c", small_frames({1}));

  struct Case {
    const char* label;
    std::vector<std::string> args;
    std::string earlier;  // the content of out.x before the run; empty: none
    int exit_code;
    std::string message;  // in standard error
  };
  // Usage errors exit with 2 and print the usage. Files that cannot be exported exit with 1.
  const Case cases[] = {
      {"a corrupt frame", {"bad_2017_pcp.r2c", "-o", "out.x"}, "", 1, at_line},
      {"a corrupt frame, over an earlier export", {"bad_2017_pcp.r2c", "-o", "out.x"}, "earlier export", 1, at_line},
      {"a corrupt frame, points", {"bad_2017_pcp.r2c", "--point", "0,0", "-o", "out.x"}, "earlier export", 1, at_line},
      {"stamps not one step apart",
       {"uneven.r2c", "-o", "out.x"},
       "earlier export",
       1,
       "uneven.r2c, line 38: frame 3 is stamped 2017/01/01 19:00, 12 hours after frame 2, where the frames are 6 hours "
       "apart"},
      {"one frame, no step",
       {"single.r2c", "-o", "out.x"},
       "",
       1,
       "single.r2c: the file holds one frame, whose time step its stamp cannot tell: give it with --step HOURS"},
      {"a point outside the grid",
       {"small.r2c", "--point", "-99,41", "-o", "out.x"},
       "earlier export",
       1,
       "small.r2c: --point -99,41 lies outside the grid, which covers longitudes -100 to -98.5 and latitudes 40 to "
       "40.5"},
      {"NetCDF to standard output",
       {"small.r2c", "-o", "-"},
       "",
       2,
       "r2c-export: -o -: standard output takes the CSV of --point only; NetCDF is written to a file"},
      {"NetCDF to a device",
       {"small.r2c", "-o", "/dev/null"},
       "",
       1,
       "/dev/null: NetCDF is written to a file, not to a device or pipe"},
      {"an unknown option",
       {"small.r2c", "--frame", "2", "-o", "out.x"},
       "earlier export",
       2,
       "r2c-export: unknown option \"--frame\"\nusage: r2c-export"},
      {"the output is the input",
       {"small.r2c", "-o", "./small.r2c"},
       "",
       1,
       "./small.r2c: is the input small.r2c (the same file)"},
      {"--year of a frame file",
       {"small.r2c", "--year", "2017", "-o", "out.x"},
       "earlier export",
       1,
       "small.r2c: a frame file's stamps give its year: leave out --year"},
  };
  for (const Case& c : cases) {
    // remove returns false without throwing when out.x is absent, so each case starts with no
    // out.x or with its earlier content.
    std::filesystem::remove(folder.file("out.x"));
    if (!c.earlier.empty()) folder.write("out.x", c.earlier);
    const ProgramResult r = run_in(folder.path(), R2C_EXPORT_BINARY, c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.label << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.label << ": " << r.err;
    EXPECT_EQ(r.out, "") << c.label;
    // A failing run never creates out.x and never replaces an earlier one.
    EXPECT_EQ(folder.exists("out.x"), !c.earlier.empty()) << c.label;
    if (!c.earlier.empty()) {
      EXPECT_EQ(folder.read("out.x"), c.earlier) << c.label;
    }
    EXPECT_FALSE(folder.exists("out.x.partial")) << c.label;
    EXPECT_FALSE(folder.exists("-")) << c.label;
  }
  // "-o ./small.r2c" is recognised as the input under another path and leaves it untouched.
  EXPECT_EQ(folder.read("small.r2c"), small_frames({1, 7}));
}

TEST(NetcdfExport, AFileOfOneFrameTakesItsStepFromTheCommandLine) {
  WorkFolder folder;
  folder.write("single.r2c", small_frames({1}));
  // With one frame, only --step can give the frame its length.
  const ProgramResult run = run_in(folder.path(), R2C_EXPORT_BINARY, {"single.r2c", "--step", "6"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out,
            "single.nc: 1 frame of 3 x 2 cells, 2017-01-01 01:00 to 2017-01-01 01:00, 1 missing cells "
            "written as _FillValue\n");
  const ProgramResult checked = check_with_python(folder, {"single.nc", "single.r2c"});
  EXPECT_EQ(checked.exit_code, 0) << checked.out << checked.err;
  const ProgramResult bounds =
      run_ok(folder.path(), PYTHON3_BINARY,
             {"-c", "import netCDF4; print(list(netCDF4.Dataset('single.nc')['time_bnds'][0]))"});
  // The first frame's time bounds span the six hours given by --step.
  EXPECT_EQ(bounds.out, "[0.0, 6.0]\n");
}

TEST(Export, HelpAndVersion) {
  WorkFolder folder;
  const ProgramResult help = run_in(folder.path(), R2C_EXPORT_BINARY, {"--help"});
  EXPECT_EQ(help.exit_code, 0);
  // Help goes to standard output with exit code 0.
  EXPECT_TRUE(help.out.starts_with("usage: r2c-export FILE.r2c")) << help.out;
  const ProgramResult version = run_in(folder.path(), R2C_EXPORT_BINARY, {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.out.starts_with("r2c-export (quillmere ")) << version.out;
}

}  // namespace
}  // namespace r2c_export_test
