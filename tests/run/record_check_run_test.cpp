// Whole runs on GRIB1 years made by make_sample_grib and then edited with ecCodes' tools, the
// way users' files differ: where the records do not fit the frame calendar the run stops
// before the first frame, non-zero, naming the record; where they fit, it converts, and says
// when the file holds more or fewer records than the year's frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/r2c_values.h"

namespace quillmere::testing {
namespace {

// The 8 x 5 grid of the samples below, 6-hourly, kelvin.
const char* const kConfiguration = "-22.5\n-112.5\n8\n5\n45.0\n45.0\nLATLONG\nWGS84\n6\n1.0\nNW\ndK\n";

// The same with the scale factor `scale`: 1000 for rain in metres (ECMWF's coding), 21600 for a
// rate per second over 6-hour steps.
std::string configuration_with_scale(const std::string& scale) {
  std::string configuration = kConfiguration;
  return configuration.replace(configuration.find("\n1.0\n"), 5, "\n" + scale + "\n");
}

// make_sample_grib on the 8 x 5 grid, no cell missing.
void make_sample(const WorkFolder& folder, const std::string& name, std::vector<std::string> args) {
  for (const char* a : {"--ni", "8", "--nj", "5", "--missing-every", "0", "-o"}) args.push_back(a);
  args.push_back(name);
  run_ok(folder.path(), MAKE_SAMPLE_GRIB_BINARY, args);
}

void grib_copy(const WorkFolder& folder, const std::string& where, const std::string& in, const std::string& out) {
  run_ok(folder.path(), GRIB_COPY_BINARY, {"-w", where, in, out});
}

void grib_set(const WorkFolder& folder, const std::string& keys, const std::string& in, const std::string& out) {
  run_ok(folder.path(), GRIB_SET_BINARY, {"-s", keys, in, out});
}

void concatenate(const WorkFolder& folder, const std::vector<std::string>& parts, const std::string& out) {
  std::string bytes;
  for (const std::string& part : parts) bytes += folder.read(part);
  folder.write(out, bytes);
}

ProgramResult convert(const WorkFolder& folder, const std::string& grib, const std::map<std::string, std::string>& env,
                      const std::string& configuration = kConfiguration) {
  folder.write("quillmere.cfg", configuration);
  std::filesystem::create_symlink(WGRIB_BINARY, folder.file("wgrib"));
  RunOptions options;
  options.environment = env;
  return run_in(folder.path(), QUILLMERE_BINARY, {grib}, options);
}

int frames_in(const std::string& r2c) {
  int frames = 0;
  for (std::size_t at = 0; (at = r2c.find("\n:frame", at)) != std::string::npos; ++at) ++frames;
  return frames;
}

struct Case {
  const char* name;
  std::string grib;  // the file quillmere converts
  void (*make)(const WorkFolder&, const std::string& grib);
  int exit_code;
  std::string message;                         // in standard error
  int frames;                                  // written to the frame file
  std::string configuration = kConfiguration;  // that fits the file's grid and unit
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// make_sample_grib's precipitation in `layout`, every record of the year unless `frames` says.
void make_rain(const WorkFolder& folder, const std::string& name, const std::string& layout,
               std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"--var", "pcp", "--layout", layout};
  args.insert(args.end(), more.begin(), more.end());
  make_sample(folder, name, args);
}

std::vector<Case> cases() {
  return {
      {"day_removed", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, "year.grb", {"--var", "pcp", "--frames", "200"});
         grib_copy(f, "dataDate!=20170210", "year.grb", grib);
       },
       1,
       "quillmere: glb_2017_pcp.grb, record 161: holds 2017-02-11 00:00 to 2017-02-11 06:00, expected 2017-02-10 "
       "00:00 to 2017-02-10 06:00 (record 1 holds 2017-01-01 00:00 to 2017-01-01 06:00, then every 6 hours): a "
       "record is missing, repeated or out of order; see the records' dates with `./wgrib -s glb_2017_pcp.grb`",
       0},
      {"two_records_swapped", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, "days.grb", {"--var", "pcp", "--frames", "8"});
         grib_copy(f, "dataDate=20170101,dataTime=0/600", "days.grb", "a.grb");
         grib_copy(f, "dataDate=20170101,dataTime=1200", "days.grb", "b.grb");
         grib_copy(f, "dataDate=20170101,dataTime=1800", "days.grb", "c.grb");
         grib_copy(f, "dataDate=20170102", "days.grb", "d.grb");
         concatenate(f, {"a.grb", "c.grb", "b.grb", "d.grb"}, grib);
       },
       1,
       "quillmere: glb_2017_pcp.grb, record 3: holds 2017-01-01 18:00 to 2017-01-02 00:00, expected 2017-01-01 "
       "12:00 to 2017-01-01 18:00",
       0},
      {"second_field_appended", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, "t.grb", {"--var", "tmp", "--frames", "4"});
         make_sample(f, "p.grb", {"--var", "pcp", "--frames", "4"});
         concatenate(f, {"t.grb", "p.grb"}, grib);
       },
       1,
       "quillmere: glb_2017_tmp.grb, record 5: records 1 and 5 hold different fields: record 1 is 2t (kpds5=11 "
       "kpds6=105 kpds7=2), record 5 is tp (kpds5=61 kpds6=1 kpds7=0)",
       0},
      {"wrong_year", "glb_1850_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, grib, {"--var", "pcp", "--frames", "8"});
       },
       1,
       "quillmere: glb_1850_pcp.grb, record 1: of a year ending in 17 (d=17010100), but the frames of 1850 start at "
       "1850-01-01 01:00: record 1 must hold 1850-01-01 00:00 to 1850-01-01 06:00",
       0},
      // What the records hold, as the products users download hold it.
      {"era5_hourly_taken_every_6_hours", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_rain(f, grib, "last-hour", {"--frames", "8"});
       },
       1,
       "quillmere: glb_2017_pcp.grb, record 1: records hold the rain of 1 hour each (accum 0-1), one every 6 hours: "
       "the other 5 hours of each 6-hour step are not in the file; take the records of every hour and make 6-hour "
       "amounts with `quillmere-accumulate --step 6 glb_2017_pcp.grb OUT`",
       0},
      {"era_interim_since_the_forecast_start", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_rain(f, grib, "forecast", {"--step-hours", "3", "--frames", "16"});
       },
       1,
       "quillmere: glb_2017_pcp.grb, record 2: records are accumulated since the forecast start (0-3, 0-6, 0-9, 0-12 "
       "from 00 and 12 UTC), not over one time step each: de-accumulate them into 6-hour amounts with "
       "`quillmere-accumulate --step 6 glb_2017_pcp.grb OUT`",
       0, configuration_with_scale("1000")},
      {"era5_land_since_00_utc", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_rain(f, grib, "day", {"--frames", "8"});
       },
       1,
       "quillmere: glb_2017_pcp.grb, record 2: records are accumulated since 00 UTC of each day (0-6, 0-12, 0-18, "
       "0-24 from 00 UTC)",
       0, configuration_with_scale("1000")},
      {"gfs_buckets", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_rain(f, grib, "buckets", {"--step-hours", "3", "--frames", "8"});
       },
       1,
       "quillmere: glb_2017_pcp.grb, record 2: records are accumulated since the forecast start (0-3, 0-6 from 00, "
       "06, 12 and 18 UTC)",
       0},
      {"accumulations_of_12_hours_every_6", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, "days.grb", {"--var", "pcp", "--frames", "8"});
         grib_set(f, "P2=12", "days.grb", grib);
       },
       1,
       "quillmere: glb_2017_pcp.grb, record 1: records hold the rain of 12 hours each (accum 0-12), one every 6 "
       "hours, but a frame is 6 hours: each record must hold exactly its frame's 6-hour step",
       0},
      {"temperature_named_pcp", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, grib, {"--var", "tmp", "--frames", "8"});
       },
       1,
       "quillmere: glb_2017_pcp.grb, record 1: record 1 holds 2t (kpds5=11 kpds6=105 kpds7=2), a temperature field, "
       "but the file name makes this a precipitation run (PCP in characters 10 to 12): convert temperature under a "
       "name that says so (glb_2017_tmp.grb), or select the precipitation field, e.g. `grib_copy -w shortName=tp "
       "glb_2017_pcp.grb OUT`",
       0},
      {"precipitation_named_tmp", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_rain(f, grib, "step", {"--frames", "8"});
       },
       1,
       "quillmere: glb_2017_tmp.grb, record 1: record 1 holds tp (kpds5=61 kpds6=1 kpds7=0), a precipitation field, "
       "but the file name makes this a temperature run (TMP in characters 10 to 12): convert precipitation under a "
       "name that says so (glb_2017_pcp.grb)",
       0},
      {"temperatures_off_the_steps", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, grib, {"--var", "tmp", "--start-hour", "3", "--frames", "8"});
       },
       1,
       "quillmere: glb_2017_tmp.grb, record 1: records are valid at 03, 09, 15 and 21 UTC (instant 0), but a frame "
       "stands for the step from 00, 06, 12 or 18 UTC and its record must be valid at the step's start: take the "
       "records valid at 00, 06, 12 and 18 UTC",
       0},
      {"temperatures_from_06_utc", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, grib, {"--var", "tmp", "--start-hour", "6", "--frames", "8"});
       },
       1,
       "quillmere: glb_2017_tmp.grb, record 1: valid at 2017-01-01 06:00, but the frames of 2017 start at 2017-01-01 "
       "01:00: record 1 must be valid at 2017-01-01 00:00",
       0},
      {"leap_year", "glb_2016_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, grib, {"--var", "pcp", "--year", "2016"});
       },
       0,
       "quillmere: warning: 4 records are not converted (records 1461 to 1464, the steps from 2016-12-31 00:00 to "
       "2016-12-31 18:00): a year has 1460 frames every 6 hours (the frame clock counts 365 days)\n",
       1460},
      {"half_year", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, grib, {"--var", "tmp", "--frames", "724"});
       },
       0,
       "quillmere: warning: the file holds 724 records for the year's 1460 frames: the frames stop after frame 724, "
       "the record valid at 2017-06-30 18:00\n",
       724},
      {"instants_made_accumulations", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_rain(f, "year.grb", "instant");
         grib_set(f, "timeRangeIndicator=4,P1=0,P2=6", "year.grb", grib);
       },
       0, "", 1460},
      {"accumulations_in_3_hour_units", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, "year.grb", {"--var", "pcp"});
         grib_set(f, "indicatorOfUnitOfTimeRange=10,P2=2", "year.grb", grib);
       },
       0, "", 1460},
      {"ncep_mean_rates", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) { make_rain(f, grib, "rate"); }, 0, "", 1460,
       configuration_with_scale("21600")},
      {"precipitation_at_instants", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) { make_rain(f, grib, "instant"); }, 0,
       "quillmere: warning: the records hold precipitation at an instant (instant 0), not the amount of a time step: "
       "each frame takes its record's value as the amount of the step\n",
       1460},
  };
}

class RecordsAgainstTheCalendar : public ::testing::TestWithParam<Case> {};

TEST_P(RecordsAgainstTheCalendar, StopBeforeTheFirstFrameOrConvert) {
  const Case& c = GetParam();
  WorkFolder folder;
  c.make(folder, c.grib);
  ASSERT_FALSE(HasFatalFailure());
  const ProgramResult r = convert(folder, c.grib, {}, c.configuration);
  EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
  if (c.exit_code == 0) {
    EXPECT_EQ(r.err, c.message);
  } else {
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << r.err;
    EXPECT_NE(r.err.find("QUILLMERE_RECORD_CHECK=warn"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Normal ending"), std::string::npos);
  }
  // A run that stops leaves what it wrote beside the name.
  const std::string r2c = "glb_" + c.grib.substr(4, 8) + (c.exit_code == 0 ? ".r2c" : ".r2c.partial");
  ASSERT_TRUE(folder.exists(r2c));
  EXPECT_EQ(frames_in(folder.read(r2c)), c.frames);
}

INSTANTIATE_TEST_SUITE_P(Edited, RecordsAgainstTheCalendar, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Files meant to differ from the calendar are converted when the setting says so.
TEST(RecordCheckSetting, WarnConvertsWithAWarning) {
  struct Warned {
    const char* what;
    void (*make)(const WorkFolder&);
    std::string warning;
    int frames;
    std::string configuration = kConfiguration;
  };
  const Warned cases[] = {
      {"a day removed",
       [](const WorkFolder& f) {
         make_sample(f, "year.grb", {"--var", "pcp", "--frames", "200"});
         grib_copy(f, "dataDate!=20170210", "year.grb", "glb_2017_pcp.grb");
       },
       "quillmere: warning: glb_2017_pcp.grb, record 161: holds 2017-02-11 00:00 to 2017-02-11 06:00, expected "
       "2017-02-10 00:00",
       196},
      {"accumulated since the forecast start",
       [](const WorkFolder& f) {
         make_rain(f, "glb_2017_pcp.grb", "forecast", {"--frames", "8"});
       },
       "quillmere: warning: glb_2017_pcp.grb, record 2: records are accumulated since the forecast start", 8,
       configuration_with_scale("1000")},
  };
  for (const Warned& c : cases) {
    WorkFolder folder;
    c.make(folder);
    ASSERT_FALSE(HasFatalFailure()) << c.what;
    const ProgramResult r = convert(folder, "glb_2017_pcp.grb", {{"QUILLMERE_RECORD_CHECK", "warn"}}, c.configuration);
    EXPECT_EQ(r.exit_code, 0) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.warning), std::string::npos) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find("(converted all the same: QUILLMERE_RECORD_CHECK=warn)"), std::string::npos) << r.err;
    EXPECT_EQ(frames_in(folder.read("glb_2017_pcp.r2c")), c.frames) << c.what;
  }
}

// ERA5's rain in metres, a 6-hour accumulation per record, at scale 1000: frames in mm, and
// the yearly total their sum, in mm too.
TEST(WellFormedYear, Era5MetresAtScale1000TotalTheirFrames) {
  WorkFolder folder;
  make_rain(folder, "glb_2017_pcp.grb", "step", {"--coding", "ecmwf"});
  std::string configuration = kConfiguration;
  configuration.replace(configuration.find("\n1.0\n"), 5, "\n1000   ERA tp in metres\n");
  const ProgramResult r = convert(folder, "glb_2017_pcp.grb", {}, configuration);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::vector<std::vector<double>> frames = value_lines(folder.read("glb_2017_pcp.r2c"));
  const std::vector<std::vector<double>> totals = value_lines(folder.read("2017_sum_pcp.r2c"));
  ASSERT_EQ(frames.size(), 1460u * 5u);
  ASSERT_EQ(totals.size(), 5u);
  double wettest = 0;
  for (std::size_t row = 0; row < 5; ++row) {
    ASSERT_EQ(totals[row].size(), 8u);
    for (std::size_t column = 0; column < 8; ++column) {
      double sum = 0;
      for (std::size_t frame = 0; frame < 1460; ++frame) sum += frames[frame * 5 + row][column];
      // Frames are written to 0.001 mm, totals to 1 mm.
      EXPECT_NEAR(totals[row][column], sum, 0.5 + 1460 * 0.0005) << "row " << row << ", column " << column;
      wettest = std::max(wettest, sum);
    }
  }
  // Millimetres of a year, not metres nor thousands of metres.
  EXPECT_GT(wettest, 50.0);
  EXPECT_LT(wettest, 20000.0);
}

// A temperature year with missing cells and a kelvin code in the wrong case, converted all the
// same (QUILLMERE_RECORD_CHECK=warn; else the code stops the run): converted as the codes say,
// and told at the end.
TEST(EndOfRunWarnings, MissingTemperatureCellsAndAKelvinCodeInTheWrongCase) {
  WorkFolder folder;
  run_ok(folder.path(), MAKE_SAMPLE_GRIB_BINARY,
         {"--var", "tmp", "--frames", "4", "--ni", "8", "--nj", "5", "--missing-every", "4", "-o", "glb_2017_tmp.grb"});
  std::string configuration = kConfiguration;
  configuration.replace(configuration.rfind("dK"), 2, "dk");
  const ProgramResult r = convert(folder, "glb_2017_tmp.grb", {{"QUILLMERE_RECORD_CHECK", "warn"}}, configuration);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("quillmere: warning: the kelvin code is 'dk', not 'dK': codes are case-sensitive"),
            std::string::npos)
      << r.err;
  // Kelvin not converted: every value is limited, the missing marks among them.
  EXPECT_NE(r.err.find("quillmere: warning: 160 temperatures were limited to -100..100 °C; "), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find(" of them were missing cells (9.999e+20 as decoded), written as 100.00"), std::string::npos)
      << r.err;
  EXPECT_EQ(frames_in(folder.read("glb_2017_tmp.r2c")), 4);
}

}  // namespace
}  // namespace quillmere::testing
