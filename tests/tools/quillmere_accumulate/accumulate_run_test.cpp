// make_sample_grib's known rain in the layouts of the products users download, made into
// 6-hour amounts by quillmere-accumulate and converted by quillmere: every frame holds the rain
// of its step, and the yearly total the sum of the frames. And the files it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/grib_fixtures.h"
#include "support/program_run.h"
#include "support/r2c_values.h"

namespace quillmere::testing {
namespace {

namespace fs = std::filesystem;

// Grid width; it matches the `--ni 8` given to make_sample_grib and the `8` in quillmere.cfg. The
// cell index and the row lengths below rely on it.
constexpr long kNi = 8;
// Grid height; it matches `--nj 5` and the `5` in quillmere.cfg. Each frame of the .r2c is this
// many value lines.
constexpr long kNj = 5;
// The value a missing cell holds in the decoded records of known.grb. It is compared with `==`, so
// it must equal the decoded value exactly.
constexpr double kMissing = 9.999e20;

// make_sample_grib's rain of an 8 x 5 grid, a few cells missing, packed in 24 bits.
void make_rain(const WorkFolder& folder, const std::string& name, std::vector<std::string> args) {
  // These options are appended after the caller's, so a layout's own options come first, and `-o`
  // is followed by the output name pushed next.
  for (const char* a : {"--var", "pcp", "--ni", "8", "--nj", "5", "--missing-every", "9", "--bits", "24", "-o"}) {
    args.push_back(a);
  }
  args.push_back(name);
  // run_ok reports a failed run as a fatal failure inside this helper. That does not end the
  // calling test, which is why callers check HasFatalFailure afterwards.
  run_ok(folder.path(), MAKE_SAMPLE_GRIB_BINARY, args);
}

// One product layout: how to make a file of it, how many records it and the per-step reference
// hold, and the text quillmere-accumulate must print for it.
struct Layout {
  const char* what;
  std::vector<std::string> sample;  // make_sample_grib's layout options
  std::string step_hours;           // of the rain make_sample_grib makes
  std::string records;              // --frames of the layout's file
  // This differs from `records` only for era5_hourly: 49 against 48, the extra record being the
  // one the summary reports as outside 2017.
  std::string known_records;        // --frames of the per-step file of the same rain
  std::string coding;
  std::string summary;  // in quillmere-accumulate's summary line
};

// gtest uses this to print a parameter, so failures show the layout's name instead of the struct's
// bytes.
void PrintTo(const Layout& l, std::ostream* os) { *os << l.what; }

class KnownRain : public ::testing::TestWithParam<Layout> {};

TEST_P(KnownRain, EveryFrameHoldsTheRainOfItsStep) {
  const Layout& l = GetParam();
  WorkFolder folder;
  std::vector<std::string> sample = l.sample;
  // The layout's step length, record count and coding are added after its layout options.
  // make_rain then adds the grid options.
  for (const std::string& a : {std::string("--step-hours"), l.step_hours, std::string("--frames"), l.records,
                               std::string("--coding"), l.coding}) {
    sample.push_back(a);
  }
  make_rain(folder, "download.grb", sample);
  // The same rain written as one record per step of `step_hours`: the reference each 6-hour frame
  // is checked against.
  make_rain(folder, "known.grb",
            {"--layout", "step", "--step-hours", l.step_hours, "--frames", l.known_records, "--coding", l.coding});
  // Stops here if either make_rain failed, because the assertions in the helper only returned from
  // the helper.
  ASSERT_FALSE(HasFatalFailure());

  // The run must succeed, and its output name is the one quillmere is later given. quillmere turns
  // it into glb_2017_pcp.r2c and 2017_sum_pcp.r2c, which are read below.
  const ProgramResult a = run_ok(folder.path(), QUILLMERE_ACCUMULATE_BINARY,
                                 {"--step", "6", "--year", "2017", "download.grb", "glb_2017_pcp.grb"});
  // A substring search, so each layout's summary may hold only part of the line.
  EXPECT_NE(a.out.find(l.summary), std::string::npos) << a.out;
  // A successful run leaves no .partial file behind.
  EXPECT_FALSE(folder.exists("glb_2017_pcp.grb.partial"));

  // ecmwf-coded rain is multiplied by 1000 and ncep by 1. The same factor goes into the config
  // and, as to_mm, into the expected values.
  const std::string scale = l.coding == "ecmwf" ? "1000" : "1";
  // Only part of this config is tied to the test: the 8 and 5 repeat the grid, the scale line is
  // the one chosen above, and NW fixes the row order the loop below undoes.
  folder.write("quillmere.cfg", "-22.5\n-112.5\n8\n5\n45.0\n45.0\nLATLONG\nWGS84\n6\n" + scale + "\nNW\ndK\n");
  // quillmere is run in this folder with a wgrib placed beside its input.
  fs::create_symlink(WGRIB_BINARY, folder.file("wgrib"));
  // run_in does not assert on the exit code itself; the next line does, and shows stderr on
  // failure.
  const ProgramResult q = run_in(folder.path(), QUILLMERE_BINARY, {"glb_2017_pcp.grb"});
  ASSERT_EQ(q.exit_code, 0) << q.err;

  // The known rain of each 6-hour step: the per-step records of the same rain, summed.
  const std::vector<std::vector<double>> known = wgrib_test::decode_grib1_values(folder.file("known.grb"));
  // Known records per 6-hour step, by integer division: 6/3 = 2 for era_interim and gfs_buckets,
  // 6/1 = 6 for the hourly layouts, 6/6 = 1 for per_step.
  const std::size_t per_step = 6 / std::stoul(l.step_hours);
  // For example, era5_land has 48 known records, and 48 / 6 = 8 steps. Every layout is built to
  // give 8.
  const std::size_t steps = known.size() / per_step;
  ASSERT_EQ(steps, 8u);
  // One vector per value line of the .r2c. The frames follow one another, kNj lines each.
  const std::vector<std::vector<double>> frames = value_lines(folder.read("glb_2017_pcp.r2c"));
  ASSERT_EQ(frames.size(), steps * kNj);
  const double to_mm = std::stod(scale);
  std::vector<double> sums(kNi * kNj, 0.0);
  for (std::size_t s = 0; s < steps; ++s) {
    for (long row = 0; row < kNj; ++row) {
      // "NW": the frame's rows from the south, the GRIB's from the north.
      const std::vector<double>& line = frames[s * kNj + static_cast<std::size_t>(row)];
      ASSERT_EQ(line.size(), static_cast<std::size_t>(kNi));
      for (long column = 0; column < kNi; ++column) {
        // Frame row 0 is GRIB row kNj-1. For example, frame row 0, column 3 reads cell (5-1-0)*8+3
        // = 35.
        const std::size_t cell = static_cast<std::size_t>((kNj - 1 - row) * kNi + column);
        double rain = 0;
        bool missing = false;
        // The known records of step s are those numbered from s*per_step up to, but not including,
        // (s+1)*per_step.
        for (std::size_t k = s * per_step; k < (s + 1) * per_step; ++k) {
          // One missing record makes the whole step missing. In that case `rain` has absorbed
          // kMissing but is not used.
          missing = missing || known[k][cell] == kMissing;
          rain += known[k][cell];
        }
        // quillmere writes -1 for a missing cell, before or after scaling.
        const double expected = missing ? -1.0 : rain * to_mm;
        EXPECT_NEAR(line[static_cast<std::size_t>(column)], expected, 0.0015)
            << "step " << s + 1 << ", row " << row + 1 << ", column " << column + 1;
        // Sums are kept in the frame's row order, the order of 2017_sum_pcp.r2c. A missing cell
        // therefore adds -1 for each frame in which it is missing.
        sums[static_cast<std::size_t>(row * kNi + column)] += line[static_cast<std::size_t>(column)];
      }
    }
  }
  const std::vector<std::vector<double>> totals = value_lines(folder.read("2017_sum_pcp.r2c"));
  ASSERT_EQ(totals.size(), static_cast<std::size_t>(kNj));
  for (long row = 0; row < kNj; ++row) {
    for (long column = 0; column < kNi; ++column) {
      // The tolerance is 0.5 plus 0.0005 for each of the 8 frames, 0.504 in all.
      EXPECT_NEAR(totals[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)],
                  sums[static_cast<std::size_t>(row * kNi + column)], 0.5 + 8 * 0.0005);
    }
  }
}

// The lambda names each instance after its layout, so test names read KnownRain.era5_land and so
// on.
INSTANTIATE_TEST_SUITE_P(
    Layouts, KnownRain,
    ::testing::Values(
        Layout{"era_interim",
               {"--layout", "forecast"},
               "3",
               "16",
               "16",
               "ecmwf",
               "download.grb: accumulated since the forecast start (runs of up to 4 records from 00 and 12 UTC); 16 "
               "records read, 8 steps of 6 hours written to glb_2017_pcp.grb;"},
        Layout{"era5_land",
               {"--layout", "day"},
               "1",
               "48",
               "48",
               "ecmwf",
               "download.grb: accumulated since 00 UTC of each day (runs of up to 24 records); 48 records read, 8 "
               "steps of 6 hours written"},
        Layout{"gfs_buckets",
               {"--layout", "buckets"},
               "3",
               "16",
               "16",
               "ncep",
               "accumulated since the forecast start (runs of up to 2 records from 00, 06, 12 and 18 UTC)"},
        Layout{"era5_hourly",
               {"--layout", "last-hour"},
               "1",
               "49",
               "48",
               "ecmwf",
               "one accumulation per record; 49 records read, 8 steps of 6 hours written to glb_2017_pcp.grb; 1 "
               "records outside 2017 left out"},
        Layout{"per_step",
               {"--layout", "step"},
               "6",
               "8",
               "8",
               "ecmwf",
               "one accumulation per record; 8 records read, 8 steps of 6 hours written"}),
    [](const auto& info) { return std::string(info.param.what); });

// Files that cannot make per-step amounts: nothing is written, and the message names the record.
TEST(Refused, FilesThatAreNotAccumulationsOrDoNotFollowOneAnother) {
  // `make` builds in.grb in the case's folder. `options` come before the file names. `message` is
  // matched as a prefix of stderr, so messages ending mid-sentence ("cell ", "byte ", "(") leave
  // the rest unchecked.
  struct Case {
    const char* what;
    void (*make)(const WorkFolder&);
    std::vector<std::string> options;
    std::string message;
  };
  const Case cases[] = {
      {"instants",
       [](const WorkFolder& f) {
         make_rain(f, "in.grb", {"--layout", "instant", "--frames", "4"});
       },
       {},
       "quillmere-accumulate: in.grb, record 1: holds an instant (instant 0), not the amount of a period: the records "
       "are not accumulations; if each holds the amount of the hours ending at its time (a file made by CDO from "
       "NetCDF), give --hours-ending HOURS\n"},
      {"differences",
       [](const WorkFolder& f) {
         make_rain(f, "all.grb", {"--frames", "4"});
         // Rewrites timeRangeIndicator in every record, copying all.grb to in.grb, so record 1
         // already holds differences.
         run_ok(f.path(), GRIB_SET_BINARY, {"-s", "timeRangeIndicator=5", "all.grb", "in.grb"});
       },
       {},
       "quillmere-accumulate: in.grb, record 1: holds differences (diff 0-6), not accumulations or averages: the "
       "records cannot make amounts\n"},
      {"a step removed",
       [](const WorkFolder& f) {
         make_rain(f, "all.grb", {"--frames", "4"});
         // Copies every record except the one at 06:00, so records 1 and 2 no longer meet.
         run_ok(f.path(), GRIB_COPY_BINARY, {"-w", "dataTime!=600", "all.grb", "in.grb"});
       },
       {},
       "quillmere-accumulate: in.grb, record 2: records 1 and 2 leave a gap"},
      {"a forecast step removed",
       [](const WorkFolder& f) {
         make_rain(f, "all.grb", {"--layout", "forecast", "--step-hours", "3", "--frames", "8"});
         // Drops each record with P1=6, so a 3-hourly forecast run goes from 0-3 straight to 0-9.
         run_ok(f.path(), GRIB_COPY_BINARY, {"-w", "P1!=6", "all.grb", "in.grb"});
       },
       {"--step", "6"},
       "quillmere-accumulate: in.grb, record 2: holds the amount of 2017-01-01 03:00 to 2017-01-01 09:00 (accum "
       "0-9), which a step of 6 hours from 00:00 would cut at 2017-01-01 06:00: a record between records 1 and 2 is "
       "missing"},
      {"a record repeated",
       [](const WorkFolder& f) {
         make_rain(f, "all.grb", {"--layout", "forecast", "--step-hours", "3", "--frames", "4"});
         // A copy of the P1=12 record alone.
         run_ok(f.path(), GRIB_COPY_BINARY, {"-w", "P1=12", "all.grb", "last.grb"});
         // The copy is appended after the last record, so record 5 repeats record 4.
         f.write("in.grb", f.read("all.grb") + f.read("last.grb"));
       },
       {},
       "quillmere-accumulate: in.grb, record 5: holds 2017-01-01 00:00 to 2017-01-01 12:00 (accum 0-12), but "
       "record 4 before it holds 2017-01-01 00:00 to 2017-01-01 12:00"},
      {"overlapping periods",
       [](const WorkFolder& f) {
         make_rain(f, "all.grb", {"--frames", "2"});
         // Only the 06:00 record is rewritten to 03:00, so it overlaps record 1's period.
         run_ok(f.path(), GRIB_SET_BINARY, {"-w", "dataTime=600", "-s", "dataTime=300", "all.grb", "in.grb"});
       },
       {},
       "quillmere-accumulate: in.grb, record 2: records 1 and 2 overlap"},
      {"a step that cuts a period",
       [](const WorkFolder& f) {
         // 3-hour periods are given `--step 4` below; 4 is not a multiple of 3.
         make_rain(f, "in.grb", {"--layout", "forecast", "--step-hours", "3", "--frames", "4"});
       },
       {"--step", "4"},
       "quillmere-accumulate: in.grb, record 2: holds the amount of 2017-01-01 03:00 to 2017-01-01 06:00 (accum "
       "0-6), which a step of 4 hours from 00:00 would cut at 2017-01-01 04:00: 3-hour periods cannot make 4-hour "
       "steps"},
      {"a larger negative difference",
       [](const WorkFolder& f) {
         make_rain(f, "all.grb", {"--layout", "forecast", "--step-hours", "3", "--frames", "4"});
         // Halving the P1=9 record's values makes its accumulation smaller than the 0-6 before it
         // by more than rounding.
         run_ok(f.path(), GRIB_SET_BINARY, {"-w", "P1=9", "-s", "scaleValuesBy=0.5", "all.grb", "in.grb"});
       },
       {},
       "quillmere-accumulate: in.grb, record 3: cell "},
      {"a file cut 2 bytes into its next record",
       [](const WorkFolder& f) {
         make_rain(f, "one.grb", {"--frames", "1"});
         // Two bytes that begin a second message, after a complete first one.
         f.write("in.grb", f.read("one.grb") + "GR");
       },
       {},
       "quillmere-accumulate: in.grb, record 2: truncated: the file ends inside the message that starts at byte "},
      {"a grid larger than its data",
       [](const WorkFolder& f) {
         make_rain(f, "one.grb", {"--frames", "1"});
         // 20000 x 20000 = 400000000 declared points, against the 8 x 5 grid the data was packed
         // for.
         f.write("in.grb", wgrib_test::with_declared_grid(f.read("one.grb"), 20000, 20000));
       },
       {},
       "quillmere-accumulate: in.grb, record 1: its grid declares 400000000 points (20000 x 20000), but its bitmap "
       "holds 48 bits: the file is corrupt\n"},
      {"a message on which ecCodes fails an internal check",
       [](const WorkFolder& f) {
         make_rain(f, "one.grb", {"--frames", "1"});
         f.write("in.grb", wgrib_test::with_empty_bitmap_section(f.read("one.grb")));
       },
       {},
       "quillmere-accumulate: in.grb, record 1: the GRIB message is corrupt: ecCodes stopped on a failed internal "
       "check ("},
      {"a second field",
       [](const WorkFolder& f) {
         make_rain(f, "rain.grb", {"--frames", "2"});
         // Two records of another variable after two of rain, so record 3 is the first that is not
         // rain.
         run_ok(f.path(), MAKE_SAMPLE_GRIB_BINARY,
                {"--var", "tmp", "--ni", "8", "--nj", "5", "--frames", "2", "-o", "t.grb"});
         f.write("in.grb", f.read("rain.grb") + f.read("t.grb"));
       },
       {},
       "quillmere-accumulate: in.grb, record 3: holds 2t"},
  };
  // Each case gets a fresh folder, so no file of one case reaches another.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkFolder folder;
    c.make(folder);
    // A failed run_ok inside `make` only returns from the lambda; this stops the case before the
    // program runs.
    ASSERT_FALSE(HasFatalFailure());
    std::vector<std::string> args = c.options;
    args.push_back("in.grb");
    args.push_back("out.grb");
    const ProgramResult r = run_in(folder.path(), QUILLMERE_ACCUMULATE_BINARY, args);
    // Each refusal exits with 1, not the 2 used for command-line errors.
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err.substr(0, c.message.size()), c.message) << r.err;
    // A refused run leaves no output file.
    EXPECT_FALSE(folder.exists("out.grb"));
  }
}

// An input the system opens but will not read (here a directory, which Linux opens) is told by
// the system's own cause and the record being read, not by a generic input/output problem.
TEST(Refused, AnInputThatCannotBeReadIsToldByItsCause) {
  WorkFolder folder;
  fs::create_directory(folder.file("in.grb"));
  // The test only makes sense where fopen succeeds on a directory. Elsewhere it is skipped.
  if (std::FILE* opened = std::fopen(folder.file("in.grb").c_str(), "rb")) {
    std::fclose(opened);
  } else {
    GTEST_SKIP() << "a directory cannot be opened for reading here: " << std::strerror(errno);
  }
  const ProgramResult r = run_in(folder.path(), QUILLMERE_ACCUMULATE_BINARY, {"in.grb", "out.grb"});
  EXPECT_EQ(r.exit_code, 1);
  // The whole of stderr is compared: the cause is the system's text for EISDIR.
  EXPECT_EQ(r.err, "quillmere-accumulate: in.grb, record 1: cannot read: " + std::string(std::strerror(EISDIR)) + "\n");
  EXPECT_FALSE(folder.exists("out.grb"));
  // Neither the output nor its .partial is created.
  EXPECT_FALSE(folder.exists("out.grb.partial"));
}

// The input is never the output, however it is named: ./in.grb, an absolute path, a hard link.
TEST(Refused, AnOutputThatIsTheInputUnderAnotherName) {
  WorkFolder folder;
  make_rain(folder, "in.grb", {"--frames", "4"});
  // A second name for the same file, which no comparison of names could catch.
  fs::create_hard_link(folder.file("in.grb"), folder.file("linked.grb"));
  const std::string before = folder.read("in.grb");
  // Three other names for in.grb: relative with `./`, absolute, and the hard link. The message
  // quotes each name as given.
  for (const std::string& out : {std::string("./in.grb"), folder.file("in.grb"), std::string("linked.grb")}) {
    SCOPED_TRACE(out);
    const ProgramResult r = run_in(folder.path(), QUILLMERE_ACCUMULATE_BINARY, {"in.grb", out});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.err, "quillmere-accumulate: " + out +
                         ": is the input in.grb (the same file): the output would overwrite its own input\n");
    // The input's bytes are unchanged after each refused attempt.
    EXPECT_EQ(folder.read("in.grb"), before);
  }
}

// The sort the message suggests puts records written step by step back in time order.
TEST(Refused, ForecastStepsSortedByStepAreSortedBackWithTheSuggestedCommand) {
  WorkFolder folder;
  make_rain(folder, "all.grb", {"--layout", "forecast", "--step-hours", "6", "--frames", "4"});
  // Sorting by P1 alone interleaves the forecast runs step by step, so records no longer come in
  // order of their ends.
  run_ok(folder.path(), GRIB_COPY_BINARY, {"-B", "P1:i asc", "all.grb", "by_step.grb"});
  const ProgramResult r = run_in(folder.path(), QUILLMERE_ACCUMULATE_BINARY, {"by_step.grb", "out.grb"});
  EXPECT_EQ(r.exit_code, 1);
  // The message gives a ready grib_copy command with the input's own name and SORTED as the
  // output.
  EXPECT_NE(r.err.find("grib_copy -B 'dataDate:i asc,dataTime:i asc,endStep:i asc' by_step.grb SORTED"),
            std::string::npos)
      << r.err;
  // The suggested command is run as printed, with sorted.grb for SORTED.
  run_ok(folder.path(), GRIB_COPY_BINARY,
         {"-B", "dataDate:i asc,dataTime:i asc,endStep:i asc", "by_step.grb", "sorted.grb"});
  // The sorted file now succeeds, with 4 records of 6 hours.
  run_ok(folder.path(), QUILLMERE_ACCUMULATE_BINARY, {"sorted.grb", "out.grb"});
  EXPECT_EQ(wgrib_test::decode_grib1_values(folder.file("out.grb")).size(), 4u);
}

// An output that is a device (OUT=/dev/null to try a file out, /dev/full) is written in place:
// the device stays, and a full one stops the run. Made here with mknod, so that a run that
// renamed its output over the device would only replace a node of the test's own folder.
TEST(Output, ADeviceIsWrittenInPlace) {
  struct Case {
    const char* name;
    unsigned minor;  // of character device 1: 3 null, 7 full
    int exit_code;
    const char* err;
  };
  const Case cases[] = {
      {"null", 3, 0, ""},
      {"full", 7, 1, "quillmere-accumulate: full: write failed: No space left on device (disk full?)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WorkFolder folder;
    // mknod of a character device usually needs privilege. Where it fails the whole test is
    // skipped, including any remaining case.
    if (::mknod(folder.file(c.name).c_str(), S_IFCHR | 0666, ::makedev(1, c.minor)) != 0) {
      GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    }
    make_rain(folder, "in.grb", {"--frames", "8"});
    ASSERT_FALSE(HasFatalFailure());
    const ProgramResult r = run_in(folder.path(), QUILLMERE_ACCUMULATE_BINARY, {"in.grb", c.name});
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    // For null the expected prefix is empty, so stderr is not checked, only the exit code.
    EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err) << r.err;
    // Still a character device afterwards, so the output was not renamed over it.
    EXPECT_TRUE(fs::is_character_file(folder.file(c.name)));
    EXPECT_FALSE(folder.exists(std::string(c.name) + ".partial"));
  }
}

// OUT - is standard output: the records' bytes as OUT.grb gets them, the summary line on
// standard error, and no file named -.
TEST(Output, DashIsStandardOutput) {
  WorkFolder folder;
  make_rain(folder, "in.grb", {"--frames", "8"});
  ASSERT_FALSE(HasFatalFailure());
  // A run to a file gives the reference bytes and summary line.
  const ProgramResult to_file = run_in(folder.path(), QUILLMERE_ACCUMULATE_BINARY, {"in.grb", "out.grb"});
  ASSERT_EQ(to_file.exit_code, 0) << to_file.err;
  const ProgramResult r = run_in(folder.path(), QUILLMERE_ACCUMULATE_BINARY, {"in.grb", "-"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The bytes on standard output must be those of the file written above.
  EXPECT_TRUE(r.out == folder.read("out.grb"));
  std::string summary = to_file.out;
  // 7 is the length of "out.grb". Only its first occurrence in the summary is replaced. The file
  // run's summary was on standard output; the `-` run's is on standard error.
  summary.replace(summary.find("out.grb"), 7, "standard output");
  EXPECT_EQ(r.err, summary);
  EXPECT_FALSE(folder.exists("-"));
}

// Each case runs in an empty folder, so the names given are of files that do not exist. Exit code
// 2 marks usage errors; 1 marks inputs that cannot be opened.
TEST(CommandLine, HelpVersionAndUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* text;
  };
  // In the third case `--` ends the options, so -x is taken as an input file name, and the error
  // is that it cannot be opened.
  const Case cases[] = {
      {{"--help"},
       0,
       "usage: quillmere-accumulate [--step HOURS] [--year YEAR] [--hours-ending HOURS] [--] IN.grb... OUT.grb"},
      {{"-", "out.grb"}, 2, "the input is read from files: - (standard input) is not one"},
      {{"--", "-x", "out.grb"}, 1, "quillmere-accumulate: -x: cannot open for reading"},
      {{"--hours-ending", "0", "a", "b"}, 2, "--hours-ending takes a whole number of hours, 1 or more"},
      {{"a.grb", "b.grb", "b.grb"}, 2, "the output would overwrite the input b.grb"},
      {{"--version"}, 0, "quillmere-accumulate (quillmere " QUILLMERE_VERSION},
      {{}, 2, "quillmere-accumulate: no input file given"},
      {{"in.grb"}, 2, "quillmere-accumulate: no output file given"},
      {{"--step", "0", "a", "b"}, 2, "--step takes a whole number of hours, 1 or more"},
      {{"--year", "x", "a", "b"}, 2, "--year takes a year"},
      {{"a.grb", "a.grb"}, 2, "the output would overwrite the input"},
      {{"-x", "a", "b"}, 2, "unknown option '-x'"},
      {{"missing.grb", "out.grb"}, 1, "quillmere-accumulate: missing.grb: cannot open for reading"},
  };
  for (const Case& c : cases) {
    WorkFolder folder;
    const ProgramResult r = run_in(folder.path(), QUILLMERE_ACCUMULATE_BINARY, c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.text;
    // Help and version text is looked for on standard output; every error on standard error.
    EXPECT_NE((c.exit_code == 0 ? r.out : r.err).find(c.text), std::string::npos) << r.out << r.err;
  }
}

}  // namespace
}  // namespace quillmere::testing
