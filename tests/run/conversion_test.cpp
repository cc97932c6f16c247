// Whole conversions through the real wgrib on small GRIB1 files made with ecCodes: every
// output file compared byte for byte with fixtures laid out by hand (only the clock masked).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <regex>

#include "support/grib_fixtures.h"
#include "support/program_run.h"
#include "support/run_fixtures.h"

namespace quillmere::testing {
namespace {

constexpr double M = wgrib_test::fixture_missing;

// Sets `grib`'s reference time to `hours` after 2017-01-01 00:00.
void set_time(wgrib_test::RegularGrib& grib, long hours) {
  using namespace std::chrono;
  const sys_days day = sys_days{year{2017} / January / 1} + days{hours / 24};
  const year_month_day date{day};
  grib.date = static_cast<int>(date.year()) * 10000L + static_cast<long>(static_cast<unsigned>(date.month())) * 100 +
              static_cast<unsigned>(date.day());
  grib.time = hours % 24 * 100;
}

// NCEP table 2: the temperature; 61 is the precipitation, 200 a parameter the table lacks, of
// no known unit.
constexpr long kTemperature = 11;
constexpr long kUnknownParameter = 200;

// Sets `grib` to hold the step of `step` hours from `hours` after 2017-01-01 00:00, as products
// code it: temperature (parameter 11) as an analysis at the step's start, precipitation (any
// other parameter) as the accumulation over the step.
void set_step(wgrib_test::RegularGrib& grib, long hours, long step) {
  set_time(grib, hours);
  if (grib.parameter == kTemperature) return;
  // P2 is one octet: longer steps in days.
  const bool days = step > 255;
  grib.keys = {{"indicatorOfUnitOfTimeRange", days ? 2 : 1},
               {"timeRangeIndicator", 4},
               {"P1", 0},
               {"P2", days ? step / 24 : step}};
}

// A GRIB1 file of 3 x 2 grids on the grid of test_configuration(), one message per frame,
// values stored row by row, the rows north to south (`j_scans_positively` 1: south to north),
// the steps of `step` hours from 2017-01-01 00:00.
std::string grib_file(const std::vector<std::vector<double>>& frames, long parameter = 61, long step = 6,
                      long j_scans_positively = 0) {
  std::string bytes;
  long hour = 0;
  for (const auto& values : frames) {
    wgrib_test::RegularGrib g;
    g.j_scans_positively = j_scans_positively;
    g = wgrib_test::on_test_grid(g);
    // 24 bits keep every value below exact to the 6 digits the dump shows.
    g.bits = 24;
    g.bitmap = true;
    g.parameter = parameter;
    set_step(g, hour, step);
    hour += step;
    g.values = values;
    bytes += wgrib_test::encode_regular_grib1(g);
  }
  return bytes;
}

// A working folder with the configuration, the GRIB file and our wgrib as ./wgrib.
void prepare(const WorkFolder& folder, const std::string& config, const std::string& grib_name,
             const std::string& grib) {
  folder.write("quillmere.cfg", config);
  folder.write(grib_name, grib);
  std::filesystem::create_symlink(WGRIB_BINARY, folder.file("wgrib"));
}

// The console as quillmere writes it: the decoder's own inventory lines are not ours.
std::string quillmere_lines(const std::string& out) {
  return std::regex_replace(out, std::regex("[0-9]+:[0-9]+:d=[0-9]{8}:[^\n]*:NAve=[0-9]+\n"), "");
}

std::string fixture(const std::string& name) { return read_file(std::string(FIXTURES_DIR) + "/" + name); }

// The frame file's creation date comes from the fixed clock of the run; the total file's is a
// fixed text.
void expect_file(const WorkFolder& folder, const std::string& name, const std::string& fixture_name) {
  ASSERT_TRUE(folder.exists(name)) << name;
  const std::string content = folder.read(name);
  EXPECT_EQ(content, with_crlf(fixture(fixture_name))) << name;
}

std::string file_loop_lines(const std::string& r2c_name) {
  return lines({" # files =           1", "           1", " " + r2c_name + std::string(63, ' '),
                " " + std::string(79, ' '), " " + std::string(79, ' '), " " + std::string(19, ' '), " glb_        2017",
                " " + std::string(54, '*'), "Processing file #    1/    1 2017 01 01 01Z"});
}

std::string command_echo(const std::string& grib_name) {
  const std::string command = "wgrib " + grib_name + std::string(32 - grib_name.size(), ' ') +
                              "   -d all -text -o  temp.txt" + std::string(50, ' ');
  return " " + command.substr(0, 79) + "\n " + command.substr(79) + "\n";
}

// The precipitation is of a parameter whose unit is not known (as CDO writes a variable of a
// NetCDF file), for which any scale factor may be meant: here 2.
TEST(Conversion, PrecipitationWithMissingCellsNegativeValuesScaleTwoAndNW) {
  WorkFolder folder;
  prepare(
      folder, test_configuration("6", "2.0", "NW", "dK"), "glb_2017_pcp.grb",
      grib_file({{0.5, 1.25, M, -0.75, 0, 12.3}, {2, M, 0.0234375, 3.5, 400, 600}, {0.25, 0.75, M, -2.5, 499.5, 0.125}},
                kUnknownParameter));
  const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"});
  ASSERT_EQ(r.exit_code, 0) << r.err;

  auto echo = configuration_echo();
  echo[9] = "   2.000000    ";
  EXPECT_EQ(
      quillmere_lines(r.out),
      start_lines("glb_2017_pcp.grb                        ", "PCP", "2017    ") + lines(echo) +
          lines({" ##########################", "glb_2017_pcp.r2c", " Opened glb_2017_pcp.r2c" + std::string(34, ' '),
                 "    Info:   runtime    12:34:56", "    Info:   rundate  2024-07-31"}) +
          file_loop_lines("glb_2017_pcp.r2c") + command_echo("glb_2017_pcp.grb") +
          " xcount,ycount           3           2\n" + closing_lines());
  // A short year is said, and the cells missing (600 and 499.5 are 999 or more once scaled by 2).
  EXPECT_EQ(r.err,
            "quillmere: warning: the file holds 3 records for the year's 1460 frames: the frames stop after frame 3, "
            "the record of the step from 2017-01-01 12:00\n"
            "quillmere: warning: 5 cells were missing (written as -1.000) in 3 of 3 frames; each counts -1 in the "
            "yearly total\n");
  for (const std::string name : {"glb_2017_pcp.r2c", "2017_sum_pcp.r2c", "glb_nodes.xyz", "fort.888", "fort.777"}) {
    expect_file(folder, name, "pcp_run/" + name);
  }
}

// The rows are stored south to north, as r2c's go: 'nw', not NW, leaves them so.
TEST(Conversion, TemperatureInKelvinBeyondBothLimitsWithoutRowFlip) {
  WorkFolder folder;
  prepare(folder, test_configuration("6", "1.0", "nw", "dK"), "glb_2017_tmp.grb",
          grib_file({{273.15, 300, 400, 150, 250.5, 0}, {310.25, 233.15, 273.16, 373.15, 373.16, 173.15}}, kTemperature,
                    6, 1));
  const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_tmp.grb"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (const std::string name : {"glb_2017_tmp.r2c", "fort.888", "fort.777"})
    expect_file(folder, name, "tmp_run/" + name);
  expect_file(folder, "glb_nodes.xyz", "pcp_run/glb_nodes.xyz");
  EXPECT_FALSE(folder.exists("2017_sum_pcp.r2c"));
  EXPECT_NE(r.out.find("\n xcount,ycount           3           2\n ****"), std::string::npos) << r.out;
  // After the short year: the domain code that did nothing, and the values beyond the limits
  // (400, 150 and 0 K; 373.16 K, while 373.15 and 173.15 K stay within).
  EXPECT_EQ(r.err.substr(r.err.find('\n') + 1),
            "quillmere: warning: the domain code is 'nw', not 'NW': codes are case-sensitive, so it had no effect and "
            "the rows were written in the order of the dump\n"
            "quillmere: warning: 4 temperatures were limited to -100..100 °C\n");
}

// Kelvin values with any other kelvin code are only limited, when the run is told to convert
// them all the same (else the code stops the run: configuration_check_run_test).
TEST(Conversion, KelvinCodeOtherThanDKOnlyLimits) {
  for (const std::string code : {"dk", "DK", " d"}) {
    WorkFolder folder;
    prepare(folder, test_configuration("6", "1.0", "nw", code), "glb_2017_tmp.grb",
            grib_file({{273.15, 300, 400, 150, 250.5, 0}}, kTemperature, 6, 1));
    RunOptions options;
    options.environment = {{"QUILLMERE_RECORD_CHECK", "warn"}};
    const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_tmp.grb"}, options);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(
        folder.read("glb_2017_tmp.r2c").find("\r\n  100.00  100.00  100.00\r\n  100.00  100.00    0.00\r\n:EndFrame"),
        std::string::npos)
        << code;
  }
}

TEST(Conversion, FramesBeyondTheFrameLimitAreIgnored) {
  // A step of 3000 hours leaves room for 3 frames in the year: stamped at hours 1, 3001 and 6001.
  // The rows are stored south to north, which the domain code XX leaves as they are.
  WorkFolder folder;
  std::vector<std::vector<double>> frames;
  for (int k = 1; k <= 5; ++k) frames.push_back(std::vector<double>(6, k));
  prepare(folder, test_configuration("3000", "1.0", "XX", "dK"), "glb_2017_pcp.grb", grib_file(frames, 61, 3000, 1));
  const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("quillmere: warning: 2 records are not converted (records 4 to 5, the steps from 2018-01-11 "
                       "00:00 to 2018-05-16 00:00): a year has 3 frames every 3000 hours"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(folder.read("fort.888"),
            with_crlf(lines({":frame    1    1     \"2017/01/01  01:00\"", ":frame    2    2     \"2017/05/06  01:00\"",
                             ":frame    3    3     \"2017/09/08  01:00\""})));
  const std::string last_frame =
      with_crlf(lines({":frame    3    3     \"2017/09/08  01:00\"", "   3.000   3.000   3.000",
                       "   3.000   3.000   3.000", ":EndFrame"}));
  const std::string r2c = folder.read("glb_2017_pcp.r2c");
  EXPECT_EQ(r2c.substr(r2c.size() - last_frame.size()), last_frame);
  const std::string totals = with_crlf(lines({"      6.      6.      6.", "      6.      6.      6."}));
  const std::string total_file = folder.read("2017_sum_pcp.r2c");
  EXPECT_EQ(total_file.substr(total_file.size() - totals.size()), totals);
  EXPECT_EQ(read_file(folder.file("fort.777")).size(), 3u * 94u);
}

// The totals are summed from the frames' values, which are already scaled: at scale 1000
// (rain in metres) they are millimetres too, and a cell missing in every frame totals -1 per
// frame. The dump is written by a stand-in decoder, so that the values are exactly these.
TEST(Conversion, YearlyTotalsAreInTheFramesUnitAtAnyScale) {
  WorkFolder folder;
  folder.write("quillmere.cfg", test_configuration("6", "1000", "SN", "dK"));
  folder.write("glb_2017_pcp.grb", "");
  folder.write("wgrib", kStandInDecoder);
  std::filesystem::permissions(folder.file("wgrib"), std::filesystem::perms::owner_all);
  // 0.001 m is 1 mm, 0.0125 m 12.5 mm; 1.5 m is 1500 mm, 999 or more: missing, as 9.999e+20 is.
  std::string dump;
  for (int k = 0; k < 4; ++k) dump += "3 2\n0.001\n9.999e+20\n0.0125\n0.998\n1.5\n0\n";
  folder.write("dump.txt", dump);
  const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string totals = with_crlf(lines({"      4.     -4.     50.", "   3992.     -4.      0."}));
  const std::string total_file = folder.read("2017_sum_pcp.r2c");
  EXPECT_EQ(total_file.substr(total_file.size() - totals.size()), totals);
}

TEST(Conversion, HourlyStepShowsTheMonthStartRecord) {
  WorkFolder folder;
  std::string grib;
  for (int k = 0; k < 745; ++k) {
    wgrib_test::RegularGrib g = wgrib_test::on_test_grid({});
    g.values = std::vector<double>(6, k % 10);
    set_step(g, k, 1);
    grib += wgrib_test::encode_regular_grib1(g);
  }
  prepare(folder, test_configuration("1"), "glb_2017_pcp.grb", grib);
  const ProgramResult r = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("\n xcount,ycount           3           2\n"
                       "     2457755     2457786        2017           2           1           0\n"
                       " ***************************\n"),
            std::string::npos)
      << r.out.substr(r.out.size() - 400);
  const std::string frame_lines = folder.read("fort.888");
  EXPECT_NE(
      frame_lines.find(":frame  743  743     \"2017/01/31  23:00\"\r\n:frame  744  744     \"2017/02/01  00:00\"\r\n"
                       ":frame  745  745     \"2017/02/01  01:00\"\r\n"),
      std::string::npos);
}

}  // namespace
}  // namespace quillmere::testing
