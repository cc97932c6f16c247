// make_sample_grib: the calendar of its frames, its options, the weather it
// makes and the files it writes (which wgrib must dump like any other).
#include <eccodes.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "make_sample_grib/sample_clock.h"
#include "make_sample_grib/sample_fields.h"
#include "make_sample_grib/sample_options.h"
#include "support/grib_fixtures.h"
#include "support/tool_run.h"

namespace {

using make_sample_grib::FieldGenerator;
using make_sample_grib::frame_time;
using make_sample_grib::frames_in_year;
using make_sample_grib::SampleOptions;
using make_sample_grib::Variable;
using wgrib_test::read_file;
using wgrib_test::TempDir;

// Each case gives the year, start hour, step hours and frame index, and the frame's expected date
// as YYYYMMDD and time as HHMM. For example, 2017 with 6-hour steps has 365 * 4 = 1460 frames, so
// frame 1459 is 31 Dec 18:00 and frame 1460 rolls over into 1 Jan 2018.
TEST(SampleClock, FramesStepThroughTheGregorianCalendar) {
  struct Case {
    int year, start_hour, step_hours;
    long frame, date, time;
  };
  // Leap years are tested both ways. With 24-hour steps, frame 59 of 2016 is 29 Feb but frame 59
  // of 2017 is 1 Mar, and 2000 (divisible by 400) keeps its 29 Feb. With start hour 1 and 1-hour
  // steps, frame 23 lands on 24:00, which must read as 0 on the next day.
  const Case cases[] = {
      {2017, 0, 6, 0, 20170101, 0},    {2017, 0, 6, 1, 20170101, 600}, {2017, 0, 6, 1459, 20171231, 1800},
      {2017, 0, 6, 1460, 20180101, 0}, {2017, 1, 1, 0, 20170101, 100}, {2017, 1, 1, 23, 20170102, 0},
      {2016, 0, 24, 59, 20160229, 0},  {2017, 0, 24, 59, 20170301, 0}, {2000, 12, 24, 59, 20000229, 1200},
      {1901, 0, 6, 4, 19010102, 0},
  };
  for (const Case& c : cases) {
    // Frame k starts start_hour + k * step_hours after midnight on 1 Jan of the year, as the cases
    // show.
    const auto t = frame_time(c.year, c.start_hour, c.step_hours, c.frame);
    EXPECT_EQ(t.date, c.date) << c.year << " frame " << c.frame;
    EXPECT_EQ(t.time, c.time) << c.year << " frame " << c.frame;
  }
}

// frames_in_year counts the frames whose start falls inside the year. Starting at 01:00 with
// 1-hour steps gives 8760 - 1 = 8759, because the 8760th frame is already 1 Jan 2018 00:00. With
// 7-hour steps, 8760 / 7 = 1251.4, so frames 0 to 1251 fit and the year holds 1252.
TEST(SampleClock, AYearHoldsEveryFrameStartingInIt) {
  EXPECT_EQ(frames_in_year(2017, 0, 6), 1460);
  EXPECT_EQ(frames_in_year(2016, 0, 6), 1464);
  EXPECT_EQ(frames_in_year(2017, 1, 1), 8759);
  EXPECT_EQ(frames_in_year(2017, 0, 5), 1752);
  EXPECT_EQ(frames_in_year(2017, 0, 7), 1252);  // the last one starts 31 Dec 21:00
  // This is the boundary check for each step length: frame n - 1 must still be in 2017 and frame n
  // must be in 2018. Dividing the YYYYMMDD date by 10000 leaves the year.
  for (const int step : {1, 3, 5, 6, 7, 24}) {
    const long n = frames_in_year(2017, 0, step);
    EXPECT_EQ(frame_time(2017, 0, step, n - 1).date / 10000, 2017) << step;
    EXPECT_EQ(frame_time(2017, 0, step, n).date / 10000, 2018) << step;
  }
}

// What the command line gave: the options, or what is wrong with it.
struct Parsed {
  // This is set only when the command parsed into options.
  std::optional<SampleOptions> options;
  // This is set only when the command was refused. If the command holds neither alternative, both
  // fields stay empty.
  std::string error;
};

// The command is a variant. Each get_if returns null unless the variant holds that alternative, so
// at most one field of the result gets filled.
Parsed parse(const std::vector<const char*>& args) {
  const make_sample_grib::SampleCommand command = make_sample_grib::parse_sample_options(args);
  Parsed parsed;
  if (const auto* options = std::get_if<SampleOptions>(&command)) parsed.options = *options;
  if (const auto* error = std::get_if<quillmere::UsageError>(&command)) parsed.error = error->message;
  return parsed;
}

// The option spellings map onto fields: "tmp" gives Variable::temperature, --decimal gives
// decimal_scale, and -o gives output.
TEST(SampleOptions, ReadsEveryOption) {
  const auto parsed =
      parse({"--var",  "tmp", "--year", "2016",   "--frames",        "10", "--step-hours", "3",  "--start-hour", "1",
             "--ni",   "72",  "--nj",   "37",     "--missing-every", "9",  "--bits",       "12", "--decimal",    "2",
             "--seed", "42",  "-o",     "out.grb"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const SampleOptions& o = *parsed.options;
  EXPECT_EQ(o.variable, Variable::temperature);
  EXPECT_EQ(o.year, 2016);
  EXPECT_EQ(o.frames, 10);
  EXPECT_EQ(o.step_hours, 3);
  EXPECT_EQ(o.start_hour, 1);
  EXPECT_EQ(o.ni, 72);
  EXPECT_EQ(o.nj, 37);
  EXPECT_EQ(o.missing_every, 9);
  EXPECT_EQ(o.bits, 12);
  EXPECT_EQ(o.decimal_scale, 2);
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.output, "out.grb");
}

// Only -o is given, so every other field shows its default.
TEST(SampleOptions, DefaultsMakeAOneDegreeYearOfPrecipitation) {
  const auto parsed = parse({"-o", "pcp.grb"});
  ASSERT_TRUE(parsed.options) << parsed.error;
  const SampleOptions& o = *parsed.options;
  EXPECT_EQ(o.variable, Variable::precipitation);
  EXPECT_EQ(o.year, 2017);
  EXPECT_EQ(o.ni, 360);
  EXPECT_EQ(o.nj, 181);
  EXPECT_EQ(o.step_hours, 6);
  // The default missing-point spacing depends on the variable: 50 for precipitation and 0 (no
  // mask) for temperature.
  EXPECT_EQ(make_sample_grib::effective_missing_every(o), 50);
  // The copy changes only the variable, so any difference in the mask spacing comes from the
  // variable alone.
  SampleOptions temperature = o;
  temperature.variable = Variable::temperature;
  EXPECT_EQ(make_sample_grib::effective_missing_every(temperature), 0);
}

TEST(SampleOptions, RejectsBadArguments) {
  // The rejected inputs include: no arguments at all, a valid option but no -o, an unknown
  // variable name, zero frames, trailing junk after a number, a one-point row, too many bits, an
  // hour past 23, a negative seed, an unknown option, and -o with no file after it.
  const std::vector<std::vector<const char*>> rejected = {
      {},
      {"--var", "pcp"},
      {"--var", "rain", "-o", "x"},
      {"--frames", "0", "-o", "x"},
      {"--frames", "12x", "-o", "x"},
      {"--ni", "1", "-o", "x"},
      {"--bits", "33", "-o", "x"},
      {"--start-hour", "24", "-o", "x"},
      {"--seed", "-1", "-o", "x"},
      {"--colour", "red", "-o", "x"},
      {"-o"},
  };
  for (const auto& args : rejected) {
    const auto parsed = parse(args);
    // The failure message names the first argument of the case, or "(none)" for the empty one.
    EXPECT_FALSE(parsed.options) << (args.empty() ? "(none)" : args[0]);
    EXPECT_FALSE(parsed.error.empty());
  }
}

// The layout and coding: each layout by name, the coding of its products unless --coding says
// otherwise, and the combinations that cannot be written refused with a reason.
TEST(SampleOptions, LayoutsAndTheirCodings) {
  using make_sample_grib::Coding;
  using make_sample_grib::Layout;
  struct Case {
    std::vector<const char*> args;
    Layout layout;
    Coding coding;
  };
  // With no layout options, precipitation is written as per-step ncep. The forecast and day
  // layouts default to ecmwf coding, and --coding overrides the default either way. Temperature
  // accepts --coding too.
  const Case cases[] = {
      {{}, Layout::step, Coding::ncep},
      {{"--layout", "step", "--coding", "ecmwf"}, Layout::step, Coding::ecmwf},
      {{"--layout", "instant"}, Layout::instant, Coding::ncep},
      {{"--layout", "last-hour"}, Layout::last_hour, Coding::ncep},
      {{"--layout", "forecast"}, Layout::forecast, Coding::ecmwf},
      {{"--layout", "forecast", "--step-hours", "12", "--coding", "ncep"}, Layout::forecast, Coding::ncep},
      {{"--layout", "day", "--step-hours", "8"}, Layout::day, Coding::ecmwf},
      {{"--layout", "buckets", "--step-hours", "3"}, Layout::buckets, Coding::ncep},
      {{"--layout", "rate"}, Layout::rate, Coding::ncep},
      {{"--var", "tmp", "--coding", "ecmwf"}, Layout::step, Coding::ecmwf},
  };
  for (const Case& c : cases) {
    std::vector<const char*> args = c.args;
    // Appending -o x satisfies the required output, so only the options under test decide the
    // outcome.
    args.insert(args.end(), {"-o", "x"});
    const auto parsed = parse(args);
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->layout, c.layout) << parsed.error;
    // The failure message shows the value after the first flag of the case.
    EXPECT_EQ(parsed.options->coding, c.coding) << (c.args.empty() ? "(none)" : c.args[1]);
  }

  struct Refusal {
    std::vector<const char*> args;
    // This is a fragment that must appear somewhere in the error message, not the whole message.
    const char* says;
  };
  // In GRIB1, P2 is a single octet, so a step of 256 hours or more cannot be written as an
  // accumulation period. This holds for the per-step layout and for the rate layout alike.
  const Refusal refusals[] = {
      {{"--layout", "hourly"}, "bad value 'hourly' for --layout"},
      {{"--coding", "dwd"}, "bad value 'dwd' for --coding"},
      {{"--var", "tmp", "--layout", "step"}, "--layout is for precipitation"},
      {{"--layout", "buckets"}, "needs --step-hours 3"},
      {{"--layout", "buckets", "--step-hours", "6"}, "needs --step-hours 3"},
      {{"--layout", "forecast", "--step-hours", "5"}, "dividing 12"},
      {{"--layout", "forecast", "--step-hours", "24"}, "dividing 12"},
      {{"--layout", "day", "--step-hours", "5"}, "dividing 24"},
      {{"--layout", "day", "--start-hour", "6"}, "--start-hour must be 0"},
      {{"--layout", "rate", "--coding", "ecmwf"}, "needs --coding ncep"},
      {{"--step-hours", "256"}, "does not fit P2"},
      {{"--layout", "rate", "--step-hours", "300"}, "does not fit P2"},
  };
  for (const Refusal& r : refusals) {
    std::vector<const char*> args = r.args;
    args.insert(args.end(), {"-o", "x"});
    const auto parsed = parse(args);
    EXPECT_FALSE(parsed.options) << r.says;
    EXPECT_NE(parsed.error.find(r.says), std::string::npos) << parsed.error;
  }
  // Steps too long for P2 are still written as instants.
  EXPECT_TRUE(parse({"--layout", "instant", "--step-hours", "8784", "-o", "x"}).options);
  // Temperature is also written as instants, so 8784 hours (366 * 24) is accepted for it too.
  EXPECT_TRUE(parse({"--var", "tmp", "--step-hours", "8784", "-o", "x"}).options);
}

// A 72 x 37 grid spaced 5 degrees keeps the tests fast. The fixed seed makes every call produce
// the same weather.
SampleOptions small_grid(Variable variable) {
  SampleOptions o;
  o.variable = variable;
  o.ni = 72;
  o.nj = 37;
  o.seed = 7;
  return o;
}

// With the default mask spacing, temperature has no missing points. Frames 0, 700 and 1459 sample
// the start, middle and end of 2017 with 6-hour steps.
TEST(SampleFields, TemperatureIsPlausibleKelvinColderAtThePoles) {
  const SampleOptions options = small_grid(Variable::temperature);
  const FieldGenerator generator(options);
  EXPECT_FALSE(generator.has_missing());
  std::vector<double> values;
  for (const long frame : {0L, 700L, 1459L}) {
    generator.fill(frame, frame_time(2017, 0, 6, frame), values);
    ASSERT_EQ(values.size(), 72u * 37u);
    for (const double v : values) {
      ASSERT_GE(v, 230.0);
      ASSERT_LE(v, 320.0);
    }
    // Values are stored row by row from north to south, so row j covers indices j * 72 to j * 72 +
    // 71. On this grid, row 0 is 90N, row 18 is the equator and row 36 is 90S.
    const auto row_mean = [&](long j) {
      double sum = 0;
      for (long i = 0; i < 72; ++i) {
        sum += values[static_cast<std::size_t>(j * 72 + i)];
      }
      return sum / 72.0;
    };
    EXPECT_GT(row_mean(18), row_mean(0) + 15.0) << "frame " << frame;   // equator vs 90N
    EXPECT_GT(row_mean(18), row_mean(36) + 15.0) << "frame " << frame;  // equator vs 90S
  }
}

TEST(SampleFields, PrecipitationIsMostlyDryWithShowersAndAFixedMask) {
  SampleOptions options = small_grid(Variable::precipitation);
  // The test sets a mask spacing of 10, overriding the precipitation default of 50.
  options.missing_every = 10;
  const FieldGenerator generator(options);
  ASSERT_TRUE(generator.has_missing());
  std::vector<double> first;
  std::vector<double> values;
  // Frame 0 is the reference mask: every later frame must mark exactly the same points as missing.
  generator.fill(0, frame_time(2017, 0, 6, 0), first);
  long wet_total = 0;
  for (long frame = 0; frame < 20; ++frame) {
    generator.fill(frame, frame_time(2017, 0, 6, frame), values);
    long missing = 0;
    long dry = 0;
    for (std::size_t p = 0; p < values.size(); ++p) {
      // sample_missing is the generator's missing-value marker, compared exactly.
      const bool masked = values[p] == make_sample_grib::sample_missing;
      ASSERT_EQ(masked, first[p] == make_sample_grib::sample_missing) << "point " << p;
      missing += masked;
      if (!masked) {
        ASSERT_GE(values[p], 0.0);
        ASSERT_LT(values[p], 200.0);
        dry += values[p] == 0.0;
      }
    }
    const long points = static_cast<long>(values.size());
    // On 72 * 37 = 2664 points, the mask must cover more than 133 points and fewer than 532 in
    // every frame.
    EXPECT_GT(missing, points / 20);
    EXPECT_LT(missing, points / 5);
    // More than 60% of the unmasked points must be exactly zero in each frame. wet_total then
    // makes sure at least one shower falls over the 20 frames.
    EXPECT_GT(dry, (points - missing) * 6 / 10) << "frame " << frame;
    wet_total += points - missing - dry;
  }
  EXPECT_GT(wet_total, 0);
}

// Two separate generators built from the same options must give equal fields, which shows the
// output depends on the options and not on hidden state. Changing only the seed must change the
// field.
TEST(SampleFields, SameSeedSameWeatherOtherSeedOtherWeather) {
  for (const Variable variable : {Variable::precipitation, Variable::temperature}) {
    SampleOptions options = small_grid(variable);
    std::vector<double> a, b, c;
    FieldGenerator(options).fill(3, frame_time(2017, 0, 6, 3), a);
    FieldGenerator(options).fill(3, frame_time(2017, 0, 6, 3), b);
    options.seed = 8;
    FieldGenerator(options).fill(3, frame_time(2017, 0, 6, 3), c);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
  }
}

using Handle = std::unique_ptr<grib_handle, void (*)(grib_handle*)>;

// This is the deleter that lets Handle free each ecCodes handle when it goes out of scope.
void delete_handle(grib_handle* h) { codes_handle_delete(h); }

// gtest's ASSERT macros cannot be used in a function that returns a value, so a failed read is
// recorded with EXPECT and 0 is returned.
long get_long(grib_handle* h, const char* key) {
  long value = 0;
  EXPECT_EQ(codes_get_long(h, key, &value), CODES_SUCCESS) << key;
  return value;
}

double get_double(grib_handle* h, const char* key) {
  double value = 0;
  EXPECT_EQ(codes_get_double(h, key, &value), CODES_SUCCESS) << key;
  return value;
}

// The buffer is zero-filled and length passes its size in, so a failed read returns an empty
// string rather than stack garbage.
std::string get_string(grib_handle* h, const char* key) {
  char text[128] = {};
  std::size_t length = sizeof text;
  EXPECT_EQ(codes_get_string(h, key, text, &length), CODES_SUCCESS) << key;
  return text;
}

// This run uses start hour 1 and 6-hour steps, so the five frames fall at 01, 07, 13 and 19 on 1
// Jan and 01 on 2 Jan. A 72 x 37 grid at 5 degrees runs from 90 to -90 in latitude and from 0 to
// 355 in longitude.
TEST(MakeSampleGrib, WritesGrib1MessagesOnTheAdvertisedGridAndClock) {
  TempDir dir;
  const auto run = wgrib_test::run_program(MAKE_SAMPLE_GRIB_BINARY,
                                           {"--var", "tmp", "--frames", "5", "--step-hours", "6", "--start-hour", "1",
                                            "--ni", "72", "--nj", "37", "-o", "tmp.grb"},
                                           dir.path());
  ASSERT_EQ(run.exit_code, 0) << run.err;

  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen((dir / "tmp.grb").c_str(), "rb"), &std::fclose);
  ASSERT_TRUE(file);
  const long times[] = {100, 700, 1300, 1900, 100};
  int count = 0;
  int err = 0;
  while (true) {
    // At end of file the call returns a null handle, and the loop stops there. err is checked
    // first so that a read error is not mistaken for the end.
    Handle h(codes_handle_new_from_file(nullptr, file.get(), PRODUCT_GRIB, &err), &delete_handle);
    ASSERT_EQ(err, CODES_SUCCESS);
    if (!h) {
      break;
    }
    // This guards against the file holding more than the five requested messages before the fields
    // are read.
    ASSERT_LT(count, 5);
    EXPECT_EQ(get_long(h.get(), "edition"), 1);
    EXPECT_EQ(get_string(h.get(), "shortName"), "2t");
    EXPECT_EQ(get_long(h.get(), "Ni"), 72);
    EXPECT_EQ(get_long(h.get(), "Nj"), 37);
    EXPECT_EQ(get_double(h.get(), "latitudeOfFirstGridPointInDegrees"), 90.0);
    EXPECT_EQ(get_double(h.get(), "longitudeOfFirstGridPointInDegrees"), 0.0);
    EXPECT_EQ(get_double(h.get(), "latitudeOfLastGridPointInDegrees"), -90.0);
    EXPECT_EQ(get_double(h.get(), "longitudeOfLastGridPointInDegrees"), 355.0);
    EXPECT_EQ(get_long(h.get(), "dataDate"), count < 4 ? 20170101 : 20170102);
    EXPECT_EQ(get_long(h.get(), "dataTime"), times[count]);
    // Temperature has no mask, so no record carries a bitmap.
    EXPECT_EQ(get_long(h.get(), "bitmapPresent"), 0);
    ++count;
  }
  EXPECT_EQ(count, 5);
}

TEST(MakeSampleGrib, SameSeedGivesTheSameFileAndWgribDumpsIt) {
  TempDir dir;
  const std::vector<std::string> common = {"--var", "pcp", "--frames",        "4", "--ni",  "72",
                                           "--nj",  "37",  "--missing-every", "9", "--seed"};
  auto make = [&](const std::string& seed, const std::string& out) {
    std::vector<std::string> args = common;
    args.push_back(seed);
    args.push_back("-o");
    args.push_back(out);
    const auto run = wgrib_test::run_program(MAKE_SAMPLE_GRIB_BINARY, args, dir.path());
    EXPECT_EQ(run.exit_code, 0) << run.err;
  };
  // Two runs with the same seed and one with a different seed must give two byte-identical files
  // and one that differs.
  make("3", "a.grb");
  make("3", "b.grb");
  make("4", "c.grb");
  const std::string a = read_file(dir / "a.grb");
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, read_file(dir / "b.grb"));
  EXPECT_NE(a, read_file(dir / "c.grb"));

  // wgrib writes the text dump of every record to a.txt and prints its inventory to standard
  // output.
  const auto dump = wgrib_test::run_program(WGRIB_BINARY, {"a.grb", "-d", "all", "-text", "-o", "a.txt"}, dir.path());
  EXPECT_EQ(dump.exit_code, 0) << dump.err;
  const std::string text = read_file(dir / "a.txt");
  EXPECT_EQ(text, wgrib_test::reference_dump(dir / "a.grb"));
  // Each record dumps one header line plus one line per point, so 4 frames give 4 * (2664 + 1)
  // lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4 * (72 * 37 + 1));
  // With --missing-every 9, masked points appear in the text as wgrib's missing value.
  EXPECT_NE(text.find("9.999e+20\n"), std::string::npos);
  // The first inventory line must show the per-step accumulation coding over hours 0 to 6.
  EXPECT_EQ(dump.out.substr(0, dump.out.find('\n') + 1),
            "1:0:d=17010100:tp:kpds5=61:kpds6=1:kpds7=0:TR=4:P1=0:P2=6:TimeU=1:surface:accum 0-6:NAve=0\n");
}

TEST(MakeSampleGrib, HelpAndVersion) {
  TempDir dir;
  // Help must win even when it follows other options. It goes to standard output with exit code 0
  // and nothing on standard error.
  for (const char* option : {"--help", "-h"}) {
    const auto help = wgrib_test::run_program(MAKE_SAMPLE_GRIB_BINARY, {"--var", "pcp", option}, dir.path());
    EXPECT_EQ(help.exit_code, 0) << option;
    EXPECT_NE(help.out.find("usage: make_sample_grib [options] -o FILE"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
  }
  const auto version = wgrib_test::run_program(MAKE_SAMPLE_GRIB_BINARY, {"--version"}, dir.path());
  EXPECT_EQ(version.exit_code, 0);
  // rfind with start position 0 matches only at offset 0, so this tests that the output begins
  // with the given prefix.
  EXPECT_EQ(version.out.rfind("make_sample_grib (quillmere " QUILLMERE_VERSION, 0), 0u) << version.out;
}

TEST(MakeSampleGrib, BadOptionsAndUnwritableOutputFail) {
  TempDir dir;
  // A bad option value exits with 2 and prints the usage text to standard error.
  const auto bad = wgrib_test::run_program(MAKE_SAMPLE_GRIB_BINARY, {"--var", "snow", "-o", "x"}, dir.path());
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.err.find("usage"), std::string::npos) << bad.err;

  // On Linux, every write to /dev/full fails for lack of space, so the tool must report the
  // failure and name the file.
  const auto full = wgrib_test::run_program(
      MAKE_SAMPLE_GRIB_BINARY, {"--frames", "2", "--ni", "36", "--nj", "19", "-o", "/dev/full"}, dir.path());
  EXPECT_NE(full.exit_code, 0);
  EXPECT_NE(full.err.find("/dev/full"), std::string::npos) << full.err;

  // An unknown option is named as such, even without a value after it.
  const auto unknown = wgrib_test::run_program(MAKE_SAMPLE_GRIB_BINARY, {"-o", "x", "--bogus"}, dir.path());
  EXPECT_EQ(unknown.exit_code, 2);
  // The message must begin with exactly this line, which shows that the unknown option is reported
  // before any complaint about a missing value.
  EXPECT_EQ(unknown.err.rfind("make_sample_grib: unknown option --bogus\n", 0), 0u) << unknown.err;
}

// -o - is standard output: the bytes -o FILE writes, and no file named -.
TEST(MakeSampleGrib, DashIsStandardOutput) {
  TempDir dir;
  const std::vector<std::string> args = {"--frames", "3", "--ni", "8", "--nj", "5", "-o"};
  auto to_file = args;
  to_file.push_back("f.grb");
  auto to_output = args;
  to_output.push_back("-");
  // The file written to disk is the reference that the standard-output run is compared against.
  ASSERT_EQ(wgrib_test::run_program(MAKE_SAMPLE_GRIB_BINARY, to_file, dir.path()).exit_code, 0);
  const auto r = wgrib_test::run_program(MAKE_SAMPLE_GRIB_BINARY, to_output, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // EXPECT_TRUE is used instead of EXPECT_EQ so that a mismatch does not print two binary blobs.
  EXPECT_TRUE(r.out == wgrib_test::read_file(dir / "f.grb"));
  EXPECT_FALSE(std::filesystem::exists(dir / "-"));
}

}  // namespace
