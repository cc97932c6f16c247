// Whole runs on GRIB1 years made by make_sample_grib and then edited with ecCodes' tools, the
// way users' files differ: where the records do not fit the frame calendar the run stops
// before the first frame, non-zero, naming the record, what is missing or wrong and the command
// that mends the file, and leaves the earlier outputs as they were; QUILLMERE_RECORD_CHECK=warn
// converts only where the stop offers it, and says every warning of the run. Where the records
// fit, the run converts, and says when the file holds more or fewer records than the year's
// frames. The command a stop names, run as it stands, makes a file that converts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/program_run.h"
#include "support/r2c_values.h"

namespace quillmere::testing {
namespace {

// The 8 x 5 grid of the samples below, kelvin, with a time step of `hours` and the scale factor
// `scale`.
std::string configuration(int hours, const std::string& scale = "1.0") {
  // Each line of the configuration is one setting. The time step and the scale are the ninth and
  // tenth, and the kelvin code dK is last; the other tests find and replace those lines by their
  // text.
  return "-22.5\n-112.5\n8\n5\n45.0\n45.0\nLATLONG\nWGS84\n" + std::to_string(hours) + "\n" + scale + "\nNW\ndK\n";
}

const std::string kConfiguration = configuration(6);

// The scale factor that fits the unit of the first record of `grib`, as ecCodes' grib_get reads
// it: 1000 for rain in metres (ECMWF's coding), the seconds of a step for a rate per second, else
// 1. These runs are about the records' times, not their units.
std::string fitting_scale(const WorkFolder& folder, const std::string& grib, int hours) {
  // grib_get is taken from the same folder as grib_copy, so both tools come from one installation.
  const std::string grib_get = std::filesystem::path(GRIB_COPY_BINARY).parent_path().string() + "/grib_get";
  // `-w count=1` limits the read to the first record, so the output is a single units line with
  // its newline.
  const ProgramResult units = run_ok(folder.path(), grib_get, {"-w", "count=1", "-p", "units", grib});
  if (units.out == "m\n") return "1000";
  // A rate per second becomes an amount per step. For example, 6 hours gives 6 * 3600 = 21600.
  if (units.out == "kg m**-2 s**-1\n") return std::to_string(hours * 3600);
  return "1.0";
}

// The configuration of a run on `grib`: the samples' grid, the time step, a fitting scale.
std::string fitting_configuration(const WorkFolder& folder, const std::string& grib, int hours) {
  return configuration(hours, fitting_scale(folder, grib, hours));
}

// make_sample_grib on the 8 x 5 grid, no cell missing.
void make_sample(const WorkFolder& folder, const std::string& name, std::vector<std::string> args) {
  // The fixed flags go after the caller's, so the output name is always the last argument, right
  // after -o.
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

// Records in time order, as the stops that find them out of order say to sort them.
void grib_sort(const WorkFolder& folder, const std::string& in, const std::string& out) {
  // These are the same keys as kSort, so a test can apply the sort that a stop names.
  run_ok(folder.path(), GRIB_COPY_BINARY, {"-B", "dataDate:i asc,dataTime:i asc,endStep:i asc", in, out});
}

void concatenate(const WorkFolder& folder, const std::vector<std::string>& parts, const std::string& out) {
  std::string bytes;
  // Each GRIB record carries its own length, so joining files byte for byte makes one file that
  // holds all their records in that order.
  for (const std::string& part : parts) bytes += folder.read(part);
  folder.write(out, bytes);
}

ProgramResult convert(const WorkFolder& folder, const std::string& grib, const std::map<std::string, std::string>& env,
                      const std::string& configuration = kConfiguration) {
  folder.write("quillmere.cfg", configuration);
  // The run expects wgrib in its working folder. The existence check keeps a second run in the
  // same folder from creating the link again, which create_symlink would refuse.
  if (!folder.exists("wgrib")) std::filesystem::create_symlink(WGRIB_BINARY, folder.file("wgrib"));
  RunOptions options;
  options.environment = env;
  // run_in, not run_ok, because most cases expect a non-zero exit and check it themselves.
  return run_in(folder.path(), QUILLMERE_BINARY, {grib}, options);
}

int frames_in(const std::string& r2c) {
  int frames = 0;
  // Counts ":frame" only at the start of a line after a newline; `++at` steps past each match so
  // that it is not found twice.
  for (std::size_t at = 0; (at = r2c.find("\n:frame", at)) != std::string::npos; ++at) ++frames;
  return frames;
}

// The frame file of a run on `grib` (glb_2017_pcp.grb: glb_2017_pcp.r2c).
std::string r2c_of(const std::string& grib) { return grib.substr(0, grib.size() - 4) + ".r2c"; }

// Standard error of a run that the record check stops at `record` of `grib`.
std::string stopped(const std::string& grib, int record, const std::string& text) {
  // The message also names the .partial file and says the earlier outputs are kept; the test body
  // checks both on disk.
  return "quillmere: " + grib + ", record " + std::to_string(record) + ": " + text +
         "; what this run wrote is kept in " + r2c_of(grib) + ".partial, and the earlier outputs are as they were\n";
}

// The same, for a stop that offers the escape.
std::string stopped_unless_warned(const std::string& grib, int record, const std::string& text) {
  // The escape note goes inside the record's text, before the suffix about the .partial file.
  return stopped(grib, record, text + " (to convert such a file all the same, set QUILLMERE_RECORD_CHECK=warn)");
}

// The warning that takes its place with QUILLMERE_RECORD_CHECK=warn.
std::string warned(const std::string& grib, int record, const std::string& text) {
  return "quillmere: warning: " + grib + ", record " + std::to_string(record) + ": " + text +
         " (converted all the same: QUILLMERE_RECORD_CHECK=warn)\n";
}

// Opens the backquote and ends with a space; each message appends its file arguments and the
// closing OUT and backquote, which named_command later cuts out.
const std::string kSort = "`grib_copy -B 'dataDate:i asc,dataTime:i asc,endStep:i asc' ";

// make_sample_grib's precipitation in `layout`, every record of the year unless `frames` says.
void make_rain(const WorkFolder& folder, const std::string& name, const std::string& layout,
               std::vector<std::string> more = {}) {
  // The caller's extra arguments follow the layout, and make_sample then appends the grid and
  // output flags.
  std::vector<std::string> args = {"--var", "pcp", "--layout", layout};
  args.insert(args.end(), more.begin(), more.end());
  make_sample(folder, name, args);
}

// What a run with QUILLMERE_RECORD_CHECK=warn writes where the stop offers the escape.
struct Escaped {
  // The whole standard error of the warned run, with every warning and the closing summary.
  std::string message;  // standard error, whole
  // The frame count expected in the .r2c file after the warned run.
  int frames;
};

struct Case {
  const char* name;
  std::string grib;  // the file quillmere converts
  // A plain function pointer, so every maker in cases() is a capture-free lambda or a named
  // function.
  void (*make)(const WorkFolder&, const std::string& grib);
  // The exit code without the setting, which is also expected with it when `escaped` is empty.
  int exit_code;
  std::string message;  // standard error, whole
  int frames;           // written to the frame file
  // Where the stop offers QUILLMERE_RECORD_CHECK=warn; elsewhere the setting changes nothing.
  std::optional<Escaped> escaped = std::nullopt;
  // Hours per frame; it sets the configuration's time step and, through fitting_scale, the scale
  // of rates.
  int time_step = 6;
};

// Lets gtest print a failing parameter as its case name rather than its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A ERA5 year of hourly rain: at each hour, the hour ending then; record 1 is the last hour of
// the year before.
void make_era5_hours(const WorkFolder& f, const std::string& grib, const char* frames) {
  // 1-hour steps. `frames` is a count of records; "48" is two days of hours.
  make_rain(f, grib, "last-hour", {"--step-hours", "1", "--frames", frames});
}

// Two downloads of the first two days of 2017 that overlap on the first, joined.
void make_overlapping_downloads(const WorkFolder& f, const std::string& grib) {
  // 8 records at 6 hours are the first two days of 2017.
  make_sample(f, "days.grb", {"--var", "pcp", "--frames", "8"});
  grib_copy(f, "dataDate=20170101", "days.grb", "day1.grb");
  // day1's 4 records come first and days.grb's 8 follow. Record 5 is therefore 2017-01-01 00:00
  // again, after record 4 at 18:00.
  concatenate(f, {"day1.grb", "days.grb"}, grib);
}

// The last day of 2016 and the first two of 2017, analyses every 6 hours.
void make_temperatures_from_the_day_before(const WorkFolder& f, const std::string& grib, const char* frames) {
  // A whole year of 2016; only its last day is kept below.
  make_sample(f, "2016.grb", {"--var", "tmp", "--year", "2016"});
  grib_copy(f, "dataDate=20161231", "2016.grb", "day.grb");
  make_sample(f, "2017.grb", {"--var", "tmp", "--frames", frames});
  // The 4 records of 2016-12-31 come before the 2017 records, which start at record 5.
  concatenate(f, {"day.grb", "2017.grb"}, grib);
}

std::vector<Case> cases() {
  return {
      // Records missing, repeated or out of order.
      {"day_removed", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // 200 records at 6 hours are 50 days, up to 2017-02-19.
         make_sample(f, "year.grb", {"--var", "pcp", "--frames", "200"});
         // 10 February is the 41st day. Records 161 to 164 would hold it (40 * 4 + 1 = 161), so
         // record 161 now holds 11 February.
         grib_copy(f, "dataDate!=20170210", "year.grb", grib);
       },
       1,
       stopped("glb_2017_pcp.grb", 161,
               "holds 2017-02-11 00:00 to 2017-02-11 06:00, expected 2017-02-10 00:00 to 2017-02-10 06:00 (record 1 "
               "holds 2017-01-01 00:00 to 2017-01-01 06:00, then every 6 hours): the file lacks the 4 steps from "
               "2017-02-10 00:00 to 2017-02-11 00:00: download them and sort them in with " +
                   kSort + "MISSING.grb glb_2017_pcp.grb OUT`"),
       0},
      {"two_records_swapped", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // Two days at 6 hours: records at 00, 06, 12 and 18 UTC on each day.
         make_sample(f, "days.grb", {"--var", "pcp", "--frames", "8"});
         grib_copy(f, "dataDate=20170101,dataTime=0/600", "days.grb", "a.grb");
         grib_copy(f, "dataDate=20170101,dataTime=1200", "days.grb", "b.grb");
         grib_copy(f, "dataDate=20170101,dataTime=1800", "days.grb", "c.grb");
         grib_copy(f, "dataDate=20170102", "days.grb", "d.grb");
         // The 18:00 record (c) precedes the 12:00 one (b), so record 4 is the first found after a
         // later one.
         concatenate(f, {"a.grb", "c.grb", "b.grb", "d.grb"}, grib);
       },
       1,
       stopped("glb_2017_pcp.grb", 4,
               "holds 2017-01-01 12:00 to 2017-01-01 18:00, after record 3, which holds 2017-01-01 18:00 to "
               "2017-01-02 00:00: the records are not in time order; sort them with " +
                   kSort + "glb_2017_pcp.grb OUT`"),
       0},
      {"overlapping_downloads_joined", "glb_2017_pcp.grb", make_overlapping_downloads, 1,
       stopped("glb_2017_pcp.grb", 5,
               "holds 2017-01-01 00:00 to 2017-01-01 06:00, after record 4, which holds 2017-01-01 18:00 to "
               "2017-01-02 00:00: the records are not in time order; sort them with " +
                   kSort + "glb_2017_pcp.grb OUT`"),
       0},
      {"overlapping_downloads_sorted", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // The same joined file as overlapping_downloads_joined, 12 records.
         make_overlapping_downloads(f, "joined.grb");
         // Sorting brings each repeated record next to its twin, so the order check passes and the
         // repeat check stops at record 2.
         grib_sort(f, "joined.grb", grib);
       },
       1,
       stopped("glb_2017_pcp.grb", 2,
               "holds 2017-01-01 00:00 to 2017-01-01 06:00, expected 2017-01-01 06:00 to 2017-01-01 12:00 (record 1 "
               "holds 2017-01-01 00:00 to 2017-01-01 06:00, then every 6 hours): 4 records repeat the step of the one "
               "before them (records 2, 4, 6 and 8); drop them with `grib_copy -w count!=2/4/6/8 glb_2017_pcp.grb "
               "OUT`"),
       0},
      // Another field or variable.
      {"second_field_appended", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // 4 temperature records, then 4 precipitation records as records 5 to 8.
         make_sample(f, "t.grb", {"--var", "tmp", "--frames", "4"});
         make_sample(f, "p.grb", {"--var", "pcp", "--frames", "4"});
         // Record 5 is the first record of the second field.
         concatenate(f, {"t.grb", "p.grb"}, grib);
       },
       1,
       stopped("glb_2017_tmp.grb", 5,
               "records 1 and 5 hold different fields: record 1 is 2t (kpds5=11 kpds6=105 kpds7=2), record 5 is tp "
               "(kpds5=61 kpds6=1 kpds7=0); a run converts one field: keep it with `grib_copy -w "
               "indicatorOfParameter=11,indicatorOfTypeOfLevel=105,level=2 glb_2017_tmp.grb OUT`"),
       0},
      // Past the year's frames, the second field changes none of them: the escape is offered.
      {"second_field_after_the_year", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // With no --frames, a whole year: 1460 records at 6 hours over 365 days.
         make_sample(f, "t.grb", {"--var", "tmp"});
         make_sample(f, "p.grb", {"--var", "pcp", "--frames", "4"});
         // The rain records become 1461 to 1464, past the last frame, which is why this stop
         // offers the escape.
         concatenate(f, {"t.grb", "p.grb"}, grib);
       },
       1,
       stopped_unless_warned("glb_2017_tmp.grb", 1461,
                             "records 1 and 1461 hold different fields: record 1 is 2t (kpds5=11 kpds6=105 kpds7=2), "
                             "record 1461 is tp (kpds5=61 kpds6=1 kpds7=0); a run converts one field: keep it with "
                             "`grib_copy -w indicatorOfParameter=11,indicatorOfTypeOfLevel=105,level=2 "
                             "glb_2017_tmp.grb OUT`; record 1461 comes after the year's 1460 frames, and is not "
                             "converted"),
       0,
       Escaped{warned("glb_2017_tmp.grb", 1461,
                      "records 1 and 1461 hold different fields: record 1 is 2t (kpds5=11 kpds6=105 kpds7=2), record "
                      "1461 is tp (kpds5=61 kpds6=1 kpds7=0); a run converts one field: keep it with `grib_copy -w "
                      "indicatorOfParameter=11,indicatorOfTypeOfLevel=105,level=2 glb_2017_tmp.grb OUT`; record 1461 "
                      "comes after the year's 1460 frames, and is not converted") +
                   warned("glb_2017_tmp.grb", 1461,
                          "record 1 holds instant 0 but record 1461 holds accum 0-6: the records of a run must all be "
                          "instants, or all periods of one time step; see what each holds with `grib_ls -p "
                          "dataDate,dataTime,stepType,stepRange glb_2017_tmp.grb` and keep those of one kind; record "
                          "1461 comes after the year's 1460 frames, and is not converted") +
                   warned("glb_2017_tmp.grb", 1461,
                          "holds 2017-01-01 00:00 to 2017-01-01 06:00, after record 1460, which is valid at 2017-12-31 "
                          "18:00: the records are not in time order; sort them with " +
                              kSort +
                              "glb_2017_tmp.grb OUT`; record 1461 comes after the year's 1460 frames, and is not "
                              "converted") +
                   "quillmere: warning: 4 records are not converted (records 1461 to 1464): a year has 1460 frames "
                   "every 6 hours (the frame clock counts 365 days)\n",
               1460}},
      {"temperature_named_pcp", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // A temperature file under a name whose characters 10 to 12 read pcp.
         make_sample(f, grib, {"--var", "tmp", "--frames", "8"});
       },
       1,
       stopped("glb_2017_pcp.grb", 1,
               "record 1 holds 2t (kpds5=11 kpds6=105 kpds7=2), a temperature field, but the file name makes this a "
               "precipitation run (PCP in characters 10 to 12): convert temperature under a name that says so "
               "(glb_2017_tmp.grb), or select the precipitation field, e.g. `grib_copy -w shortName=tp "
               "glb_2017_pcp.grb OUT`"),
       0},
      {"precipitation_named_tmp", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // Precipitation with each record holding its own step, under a tmp name.
         make_rain(f, grib, "step", {"--frames", "8"});
       },
       1,
       stopped("glb_2017_tmp.grb", 1,
               "record 1 holds tp (kpds5=61 kpds6=1 kpds7=0), a precipitation field, but the file name makes this a "
               "temperature run (TMP in characters 10 to 12): convert precipitation under a name that says so "
               "(glb_2017_pcp.grb), or select the temperature field, e.g. `grib_copy -w shortName=2t "
               "glb_2017_tmp.grb OUT`"),
       0},
      // The year: the file's name, its first step.
      {"wrong_year", "glb_1850_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // Records of 2017 under the year 1850. The warned run converts the 8 records and dates
         // them by the name.
         make_sample(f, grib, {"--var", "pcp", "--frames", "8"});
       },
       1,
       stopped_unless_warned("glb_1850_pcp.grb", 1,
                             "holds 2017-01-01 00:00 to 2017-01-01 06:00 (d=17010100): the records are of 2017, but "
                             "the file name says 1850 (characters 5 to 8), and the frames are dated by it: name the "
                             "file after its records' year, `mv glb_1850_pcp.grb glb_2017_pcp.grb`"),
       0,
       Escaped{warned("glb_1850_pcp.grb", 1,
                      "holds 2017-01-01 00:00 to 2017-01-01 06:00 (d=17010100): the records are of 2017, but the file "
                      "name says 1850 (characters 5 to 8), and the frames are dated by it: name the file after its "
                      "records' year, `mv glb_1850_pcp.grb glb_2017_pcp.grb`") +
                   "quillmere: warning: the file holds 8 records for the year's 1460 frames: the frames stop after "
                   "frame 8\n",
               8}},
      // The two digits of the inventory line's year fit the name; the record's own octets say
      // another century.
      {"wrong_century", "glb_1918_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // The file name and the record both end in 18. Only the century differs, which the stop
         // still catches.
         make_sample(f, grib, {"--var", "pcp", "--year", "2018", "--frames", "8"});
       },
       1,
       stopped_unless_warned("glb_1918_pcp.grb", 1,
                             "holds 2018-01-01 00:00 to 2018-01-01 06:00 (d=18010100): the records are of 2018, but "
                             "the file name says 1918 (characters 5 to 8), and the frames are dated by it: name the "
                             "file after its records' year, `mv glb_1918_pcp.grb glb_2018_pcp.grb`"),
       0,
       Escaped{warned("glb_1918_pcp.grb", 1,
                      "holds 2018-01-01 00:00 to 2018-01-01 06:00 (d=18010100): the records are of 2018, but the file "
                      "name says 1918 (characters 5 to 8), and the frames are dated by it: name the file after its "
                      "records' year, `mv glb_1918_pcp.grb glb_2018_pcp.grb`") +
                   "quillmere: warning: the file holds 8 records for the year's 1460 frames: the frames stop after "
                   "frame 8, the record of the step from 1918-01-02 18:00\n",
               8}},
      {"leap_year_named_2017", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // A leap year under a 365-day name; this stop offers no escape, unlike wrong_year.
         make_sample(f, grib, {"--var", "pcp", "--year", "2016", "--frames", "8"});
       },
       1,
       stopped("glb_2017_pcp.grb", 1,
               "holds 2016-01-01 00:00 to 2016-01-01 06:00 (d=16010100): the records are of 2016, but the file name "
               "says 2017 (characters 5 to 8), and the frames are dated by it: name the file after its records' year, "
               "`mv glb_2017_pcp.grb glb_2016_pcp.grb` (its year has 366 days and 2017 365: as 2017's, its days "
               "after 28 February would be dated a day off)"),
       0},
      {"rain_from_06_utc", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // The first record holds 06 to 12 UTC, so the step from 00 to 06 is missing before it.
         make_sample(f, grib, {"--var", "pcp", "--start-hour", "6", "--frames", "8"});
       },
       1,
       stopped("glb_2017_pcp.grb", 1,
               "holds 2017-01-01 06:00 to 2017-01-01 12:00, but the frames of 2017 start at 2017-01-01 01:00: record "
               "1 must hold 2017-01-01 00:00 to 2017-01-01 06:00; the file lacks the step from 2017-01-01 00:00 to "
               "2017-01-01 06:00 at the start of the year: download it and sort it in with " +
                   kSort + "MISSING.grb glb_2017_pcp.grb OUT`"),
       0},
      {"temperatures_from_06_utc", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // An instant at 06 UTC as record 1, where frame 1 needs one at 00 UTC.
         make_sample(f, grib, {"--var", "tmp", "--start-hour", "6", "--frames", "8"});
       },
       1,
       stopped("glb_2017_tmp.grb", 1,
               "valid at 2017-01-01 06:00, but the frames of 2017 start at 2017-01-01 01:00: record 1 must be valid at "
               "2017-01-01 00:00; the file lacks the record valid at 2017-01-01 00:00 at the start of the year: "
               "download it and sort it in with " +
                   kSort + "MISSING.grb glb_2017_tmp.grb OUT`"),
       0},
      {"temperatures_from_the_day_before", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) { make_temperatures_from_the_day_before(f, grib, "8"); }, 1,
       stopped("glb_2017_tmp.grb", 1,
               "records 1 to 4 are valid at 2016-12-31 00:00 to 2016-12-31 18:00, before 2017 (record 5 is valid at "
               "its first step's start, 2017-01-01 00:00): frame 1 is the year's first step; drop them with "
               "`grib_copy -w count!=1/2/3/4 glb_2017_tmp.grb OUT`"),
       0},
      // ERA5's hours: record 1 is the last hour of the year before.
      {"era5_hourly_at_time_step_6", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) { make_era5_hours(f, grib, "48"); }, 1,
       stopped("glb_2017_pcp.grb", 1,
               "records hold the rain of 1 hour each (accum 0-1), but a frame is 6 hours: make 6-hour amounts with "
               "`quillmere-accumulate --step 6 --year 2017 glb_2017_pcp.grb OUT`"),
       0},
      {"era5_hourly_at_time_step_1", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) { make_era5_hours(f, grib, "48"); }, 1,
       stopped("glb_2017_pcp.grb", 1,
               "holds 2016-12-31 23:00 to 2017-01-01 00:00, before 2017 (record 2 holds its first step, 2017-01-01 "
               "00:00 to 2017-01-01 01:00): frame 1 is the year's first step; keep the steps of 2017 with "
               "`quillmere-accumulate --step 1 --year 2017 glb_2017_pcp.grb OUT`"),
       0, std::nullopt, 1},
      // What the records hold, as the products users download hold it.
      {"era5_hourly_taken_every_6_hours", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // The default 6-hour step with the last-hour layout: each record holds one hour, taken
         // every 6 hours.
         make_rain(f, grib, "last-hour", {"--frames", "8"});
       },
       1,
       stopped("glb_2017_pcp.grb", 1,
               "records hold the rain of 1 hour each (accum 0-1), one every 6 hours: the other 5 hours of each 6-hour "
               "step are not in the file; download the records of every hour and make 6-hour amounts of them with "
               "`quillmere-accumulate --step 6 --year 2017 DOWNLOADED.grb OUT`"),
       0},
      {"era_interim_since_the_forecast_start", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // 16 records 3 hours apart, accumulated from the forecast start.
         make_rain(f, grib, "forecast", {"--step-hours", "3", "--frames", "16"});
       },
       1,
       stopped("glb_2017_pcp.grb", 2,
               "records are accumulated since the forecast start (0-3, 0-6, 0-9, 0-12 from 00 and 12 UTC), not over "
               "one time step each: de-accumulate them into 6-hour amounts with `quillmere-accumulate --step 6 --year "
               "2017 glb_2017_pcp.grb OUT`"),
       0},
      {"era5_land_since_00_utc", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // Amounts accumulated from 00 UTC of each day.
         make_rain(f, grib, "day", {"--frames", "8"});
       },
       1,
       stopped("glb_2017_pcp.grb", 2,
               "records are accumulated since 00 UTC of each day (0-6, 0-12, 0-18, 0-24 from 00 UTC), not over one "
               "time step each: de-accumulate them into 6-hour amounts with `quillmere-accumulate --step 6 --year "
               "2017 glb_2017_pcp.grb OUT`"),
       0},
      {"gfs_buckets", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // 3-hour steps in the buckets layout.
         make_rain(f, grib, "buckets", {"--step-hours", "3", "--frames", "8"});
       },
       1,
       stopped("glb_2017_pcp.grb", 2,
               "records are accumulated since the forecast start (0-3, 0-6 from 00, 06, 12 and 18 UTC), not over one "
               "time step each: de-accumulate them into 6-hour amounts with `quillmere-accumulate --step 6 --year "
               "2017 glb_2017_pcp.grb OUT`"),
       0},
      {"accumulations_of_12_hours_every_6", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // 6-hour accumulations, 0-6 in each record.
         make_sample(f, "days.grb", {"--var", "pcp", "--frames", "8"});
         // Setting P2=12 makes each record 0-12 while the records stay 6 hours apart.
         grib_set(f, "P2=12", "days.grb", grib);
       },
       1,
       stopped("glb_2017_pcp.grb", 1,
               "records hold the rain of 12 hours each (accum 0-12), one every 6 hours, but a frame is 6 hours: each "
               "record must hold exactly its frame's 6-hour step; download records of 6 hours each"),
       0},
      // As CDO writes averages: time range 3 from P1 0 to P2 0.
      {"mean_rates_without_their_period", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // Mean rates over each 6-hour step.
         make_rain(f, "rates.grb", "rate", {"--frames", "8"});
         // P2=0 leaves a period from 0 to 0, shown as avg 0.
         grib_set(f, "P2=0", "rates.grb", grib);
       },
       1,
       stopped("glb_2017_pcp.grb", 1,
               "records hold averages over no time (avg 0): an empty period cannot be a frame's 6-hour step; a tool "
               "that rewrote the file may have dropped the period (CDO does so to averages): when each record holds "
               "the 6 hours from its reference time, `grib_set -s indicatorOfUnitOfTimeRange=1,P1=0,P2=6 "
               "glb_2017_pcp.grb OUT` restores it"),
       0},
      {"temperatures_off_the_steps", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // Instants at 03, 09, 15 and 21 UTC, halfway between the frames' starts.
         make_sample(f, grib, {"--var", "tmp", "--start-hour", "3", "--frames", "8"});
       },
       1,
       stopped("glb_2017_tmp.grb", 1,
               "records are valid at 03, 09, 15 and 21 UTC (instant 0), but a frame stands for the step from 00, 06, "
               "12 or 18 UTC and its record must be valid at the step's start: download the records valid at 00, 06, "
               "12 and 18 UTC"),
       0},
      {"hourly_temperatures_at_time_step_6", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // 48 hourly instants. Record 2, at 01 UTC, is the first that falls off a 6-hour start.
         make_sample(f, grib, {"--var", "tmp", "--step-hours", "1", "--frames", "48"});
       },
       1,
       stopped("glb_2017_tmp.grb", 2,
               "records are valid at 00, 01, 02, ... and 23 UTC (instant 0), but a frame stands for the step from 00, "
               "06, 12 or 18 UTC and its record must be valid at the step's start: keep the records valid at 00, 06, "
               "12 and 18 UTC with `grib_copy -w validityTime=0/600/1200/1800 glb_2017_tmp.grb OUT`"),
       0},
      // Records that fit: converted, with or without the setting.
      {"leap_year", "glb_2016_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // 2016 has 366 days, so 366 * 4 = 1464 records. The last 4, of 31 December, fall past the
         // 1460 frames and are skipped with a warning, not a stop.
         make_sample(f, grib, {"--var", "pcp", "--year", "2016"});
       },
       0,
       "quillmere: warning: 4 records are not converted (records 1461 to 1464, the steps from 2016-12-31 00:00 to "
       "2016-12-31 18:00): a year has 1460 frames every 6 hours (the frame clock counts 365 days)\n",
       1460},
      {"half_year", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // 724 records = 181 days * 4 (January to June: 31 + 28 + 31 + 30 + 31 + 30). The last is
         // valid at 2017-06-30 18:00.
         make_sample(f, grib, {"--var", "tmp", "--frames", "724"});
       },
       0,
       "quillmere: warning: the file holds 724 records for the year's 1460 frames: the frames stop after frame 724, "
       "the record valid at 2017-06-30 18:00\n",
       724},
      {"instants_made_accumulations", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // Instants for a whole year; the next step relabels them.
         make_rain(f, "year.grb", "instant");
         // In GRIB1 a time range indicator of 4 is an accumulation. P1=0 and P2=6 make each record
         // a 0-6 amount, which converts without a warning.
         grib_set(f, "timeRangeIndicator=4,P1=0,P2=6", "year.grb", grib);
       },
       0, "", 1460},
      {"accumulations_in_3_hour_units", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // A whole year of ordinary 6-hour accumulations.
         make_sample(f, "year.grb", {"--var", "pcp"});
         // Unit 10 is 3 hours in GRIB1, so P2=2 still spans 6 hours, written in other units.
         grib_set(f, "indicatorOfUnitOfTimeRange=10,P2=2", "year.grb", grib);
       },
       0, "", 1460},
      {"ncep_mean_rates", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) { make_rain(f, grib, "rate"); }, 0, "", 1460},
      {"precipitation_at_instants", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) { make_rain(f, grib, "instant"); }, 0,
       "quillmere: warning: the records hold precipitation at an instant (instant 0), not the amount of a time step: "
       "each frame takes its record's value as the amount of the step\n",
       1460},
  };
}

// What an earlier run left in the folder: the outputs of a run on `grib`.
std::map<std::string, std::string> earlier_outputs(const std::string& grib) {
  // The .r2c file and the node list are made for every grib; the \r\n endings keep them distinct
  // from this run's output.
  std::map<std::string, std::string> outputs = {{r2c_of(grib), "an earlier frame file\r\n"},
                                                {"glb_nodes.xyz", "an earlier node list\r\n"}};
  // Characters 9 to 11 hold the variable and 4 to 7 the year, so glb_2017_pcp.grb adds
  // 2017_sum_pcp.r2c; only precipitation runs have a yearly total.
  if (grib.substr(9, 3) == "pcp") outputs[grib.substr(4, 4) + "_sum_pcp.r2c"] = "an earlier total\r\n";
  return outputs;
}

class RecordsAgainstTheCalendar : public ::testing::TestWithParam<Case> {};

// Each case runs twice, without and with QUILLMERE_RECORD_CHECK=warn, each time on fresh copies of
// the same file and earlier outputs.
TEST_P(RecordsAgainstTheCalendar, StopBeforeTheFirstFrameOrConvert) {
  const Case& c = GetParam();
  WorkFolder made;
  // Made once in its own folder, so both runs read identical bytes.
  c.make(made, c.grib);
  // A failed ASSERT inside a helper returns only from that helper, so the test stops here instead
  // of converting a missing file.
  ASSERT_FALSE(HasFatalFailure());
  for (const bool warn : {false, true}) {
    SCOPED_TRACE(warn ? "QUILLMERE_RECORD_CHECK=warn" : "without the setting");
    WorkFolder folder;
    folder.write(c.grib, made.read(c.grib));
    const std::map<std::string, std::string> earlier = earlier_outputs(c.grib);
    for (const auto& [name, content] : earlier) folder.write(name, content);
    std::map<std::string, std::string> environment;
    if (warn) environment["QUILLMERE_RECORD_CHECK"] = "warn";
    // The scale comes from the copy in this folder and the case's own time step.
    const ProgramResult r = convert(folder, c.grib, environment, fitting_configuration(folder, c.grib, c.time_step));
    // Where the case offers no escape, the warned run must match the plain run exactly: same exit
    // code, same message.
    const bool escaped = warn && c.escaped;
    EXPECT_EQ(r.exit_code, escaped ? 0 : c.exit_code);
    EXPECT_EQ(r.err, escaped ? c.escaped->message : c.message);
    const std::string r2c = r2c_of(c.grib);
    // Converted runs end with "Normal ending" on standard output and are checked by frame count.
    if (escaped || c.exit_code == 0) {
      EXPECT_NE(r.out.find("Normal ending"), std::string::npos);
      EXPECT_EQ(frames_in(folder.read(r2c)), escaped ? c.escaped->frames : c.frames);
      continue;
    }
    // Stopped before the first frame: the earlier outputs as they were, this run's header aside.
    EXPECT_EQ(r.out.find("Normal ending"), std::string::npos);
    // Each earlier file must keep its exact bytes. The `<< name` tells which one changed.
    for (const auto& [name, content] : earlier) EXPECT_EQ(folder.read(name), content) << name;
    ASSERT_TRUE(folder.exists(r2c + ".partial"));
    // The .partial file exists but holds no frame, because the stop comes before the first one.
    EXPECT_EQ(frames_in(folder.read(r2c + ".partial")), 0);
  }
}

// Each test is named after its case, so a failure names the edit that caused it.
INSTANTIATE_TEST_SUITE_P(Edited, RecordsAgainstTheCalendar, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A file a stop names a command for, the files the command takes beside it (MISSING.grb,
// DOWNLOADED.grb), and what converting the file it makes gives.
struct Mend {
  const char* name;
  std::string grib;
  void (*make)(const WorkFolder&, const std::string& grib);
  // The run after the command converts this name, because the command for wrong_year and
  // leap_year_named_2017 renames the file.
  std::string mended;  // the file converted after the command: the same name, or the one it renamed it to
  int exit_code;
  // Empty when the run after the command must be silent.
  std::string message;  // standard error of that run, whole
  // Checked only when exit_code is 0.
  int frames;
  // Hours per frame, as in Case.
  int time_step = 6;
};

void PrintTo(const Mend& c, std::ostream* os) { *os << c.name; }

std::vector<Mend> mends() {
  return {
      {"rain_from_06_utc", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // A whole year starting at 06 UTC; MISSING.grb then supplies a single record from 00 UTC.
         make_sample(f, grib, {"--var", "pcp", "--start-hour", "6"});
         make_sample(f, "MISSING.grb", {"--var", "pcp", "--frames", "1"});
       },
       "glb_2017_pcp.grb", 0, "", 1460},
      {"temperatures_from_06_utc", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, grib, {"--var", "tmp", "--start-hour", "6"});
         make_sample(f, "MISSING.grb", {"--var", "tmp", "--frames", "1"});
       },
       "glb_2017_tmp.grb", 0, "", 1460},
      {"day_removed", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // The full year, missing 10 February, as in the stop case but whole.
         make_sample(f, "year.grb", {"--var", "pcp"});
         grib_copy(f, "dataDate!=20170210", "year.grb", grib);
         // MISSING.grb holds the 4 records that were dropped, which the sort command sorts back
         // in.
         grib_copy(f, "dataDate=20170210", "year.grb", "MISSING.grb");
       },
       "glb_2017_pcp.grb", 0, "", 1460},
      {"two_records_swapped", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, "year.grb", {"--var", "pcp"});
         grib_copy(f, "dataDate=20170101,dataTime=0/600", "year.grb", "a.grb");
         grib_copy(f, "dataDate=20170101,dataTime=1200", "year.grb", "b.grb");
         grib_copy(f, "dataDate=20170101,dataTime=1800", "year.grb", "c.grb");
         grib_copy(f, "dataDate!=20170101", "year.grb", "d.grb");
         // Only the first day's 12:00 and 18:00 records are swapped; the rest of the year follows
         // in order.
         concatenate(f, {"a.grb", "c.grb", "b.grb", "d.grb"}, grib);
       },
       "glb_2017_pcp.grb", 0, "", 1460},
      // Sorted, the overlap shows as records repeated: the next stop says so.
      {"overlapping_downloads_joined", "glb_2017_pcp.grb", make_overlapping_downloads, "glb_2017_pcp.grb", 1,
       stopped("glb_2017_pcp.grb", 2,
               "holds 2017-01-01 00:00 to 2017-01-01 06:00, expected 2017-01-01 06:00 to 2017-01-01 12:00 (record 1 "
               "holds 2017-01-01 00:00 to 2017-01-01 06:00, then every 6 hours): 4 records repeat the step of the one "
               "before them (records 2, 4, 6 and 8); drop them with `grib_copy -w count!=2/4/6/8 glb_2017_pcp.grb "
               "OUT`"),
       0},
      {"overlapping_downloads_sorted", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // The same file as the stop case. This sorted file, dropping the repeats, gives the 8
         // records of two days.
         make_overlapping_downloads(f, "joined.grb");
         grib_sort(f, "joined.grb", grib);
       },
       "glb_2017_pcp.grb", 0,
       "quillmere: warning: the file holds 8 records for the year's 1460 frames: the frames stop after frame 8, the "
       "record of the step from 2017-01-02 18:00\n",
       8},
      {"second_field_appended", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, "t.grb", {"--var", "tmp"});
         make_sample(f, "p.grb", {"--var", "pcp", "--frames", "4"});
         // The rain comes first; sorting by date, time and endStep then mixes the two fields in
         // time order.
         concatenate(f, {"p.grb", "t.grb"}, "both.grb");
         grib_sort(f, "both.grb", grib);
       },
       "glb_2017_tmp.grb", 0, "", 1460},
      {"wrong_year", "glb_1850_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // A whole year of 2017 under the 1850 name; its mend is the `mv` command, with no OUT.
         make_sample(f, grib, {"--var", "pcp"});
       },
       "glb_2017_pcp.grb", 0, "", 1460},
      {"leap_year_named_2017", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // A whole 2016 year; renamed to glb_2016_pcp.grb, it converts with the leap-year warning.
         make_sample(f, grib, {"--var", "pcp", "--year", "2016"});
       },
       "glb_2016_pcp.grb", 0,
       "quillmere: warning: 4 records are not converted (records 1461 to 1464, the steps from 2016-12-31 00:00 to "
       "2016-12-31 18:00): a year has 1460 frames every 6 hours (the frame clock counts 365 days)\n",
       1460},
      {"temperatures_from_the_day_before", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) { make_temperatures_from_the_day_before(f, grib, "1460"); },
       "glb_2017_tmp.grb", 0, "", 1460},
      // The year's last hour is the first record of the next year's file: the last step is
      // left out, and the run says so.
      {"era5_hourly_at_time_step_6", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) { make_era5_hours(f, grib, "8760"); }, "glb_2017_pcp.grb", 0,
       "quillmere: warning: the file holds 1459 records for the year's 1460 frames: the frames stop after frame 1459, "
       "the record of the step from 2017-12-31 12:00\n",
       1459},
      {"era5_hourly_at_time_step_1", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) { make_era5_hours(f, grib, "48"); }, "glb_2017_pcp.grb", 0,
       "quillmere: warning: the file holds 47 records for the year's 8760 frames: the frames stop after frame 47, "
       "the record of the step from 2017-01-02 22:00\n",
       47, 1},
      {"era5_hourly_taken_every_6_hours", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         // The file the stop names holds only one hour in each 6. DOWNLOADED.grb, the hourly year,
         // is the one the command reads.
         make_rain(f, grib, "last-hour");
         make_era5_hours(f, "DOWNLOADED.grb", "8760");
       },
       "glb_2017_pcp.grb", 0,
       "quillmere: warning: the file holds 1459 records for the year's 1460 frames: the frames stop after frame 1459, "
       "the record of the step from 2017-12-31 12:00\n",
       1459},
      {"era_interim_since_the_forecast_start", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) { make_rain(f, grib, "forecast"); }, "glb_2017_pcp.grb", 0, "",
       1460},
      {"era5_land_since_00_utc", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) { make_rain(f, grib, "day"); }, "glb_2017_pcp.grb", 0, "",
       1460},
      {"gfs_buckets", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_rain(f, grib, "buckets", {"--step-hours", "3"});
       },
       "glb_2017_pcp.grb", 0, "", 1460},
      {"mean_rates_without_their_period", "glb_2017_pcp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_rain(f, "rates.grb", "rate");
         grib_set(f, "P2=0", "rates.grb", grib);
       },
       "glb_2017_pcp.grb", 0, "", 1460},
      {"hourly_temperatures_at_time_step_6", "glb_2017_tmp.grb",
       [](const WorkFolder& f, const std::string& grib) {
         make_sample(f, grib, {"--var", "tmp", "--step-hours", "1", "--frames", "48"});
       },
       "glb_2017_tmp.grb", 0,
       "quillmere: warning: the file holds 8 records for the year's 1460 frames: the frames stop after frame 8, the "
       "record valid at 2017-01-02 18:00\n",
       8},
  };
}

// The command between the first pair of backquotes of `message`.
std::string named_command(const std::string& message) {
  const std::size_t open = message.find('`');
  // Searched from the character after the first backquote, so `close` is the second backquote.
  const std::size_t close = message.find('`', open + 1);
  // With no backquote, or only one, the result is empty, which the test reports as a stop without
  // a command.
  if (open == std::string::npos || close == std::string::npos) return "";
  // The text between the two backquotes, without them.
  return message.substr(open + 1, close - open - 1);
}

class StopsNameTheMend : public ::testing::TestWithParam<Mend> {};

TEST_P(StopsNameTheMend, TheCommandMakesAFileThatConverts) {
  const Mend& c = GetParam();
  WorkFolder folder;
  c.make(folder, c.grib);
  ASSERT_FALSE(HasFatalFailure());
  // The run with no environment must stop with exit code 1 for the message to name a command.
  const ProgramResult stop = convert(folder, c.grib, {}, fitting_configuration(folder, c.grib, c.time_step));
  ASSERT_EQ(stop.exit_code, 1) << stop.err;
  // The command as it stands, its OUT then put in the file's place, as a user would.
  std::string command = named_command(stop.err);
  ASSERT_FALSE(command.empty()) << stop.err;
  // Commands that end in OUT write a new file. Others, such as `mv`, run unchanged.
  if (command.ends_with(" OUT")) {
    // The last 3 characters are OUT. For example "... glb_2017_pcp.grb OUT" becomes "...
    // glb_2017_pcp.grb mended.grb && mv mended.grb glb_2017_pcp.grb".
    command.replace(command.size() - 3, 3, "mended.grb && mv mended.grb " + c.grib);
  }
  RunOptions options;
  const std::string tools = std::filesystem::path(QUILLMERE_ACCUMULATE_BINARY).parent_path().string() + ":" +
                            std::filesystem::path(GRIB_COPY_BINARY).parent_path().string();
  // The tool folders come first in PATH, so grib_copy and quillmere-accumulate resolve to the
  // tested builds. /usr/bin and /bin supply mv.
  options.environment = {{"PATH", tools + ":/usr/bin:/bin"}};
  // Through the shell, because the commands carry quotes, as kSort does, and the added `&&`.
  const ProgramResult mend = run_in(folder.path(), "/bin/sh", {"-c", command}, options);
  ASSERT_EQ(mend.exit_code, 0) << command << "\n" << mend.err;
  // The configuration is fitted again, because the mend may change the records' units or time
  // step.
  const ProgramResult r = convert(folder, c.mended, {}, fitting_configuration(folder, c.mended, c.time_step));
  EXPECT_EQ(r.exit_code, c.exit_code) << command;
  EXPECT_EQ(r.err, c.message) << command;
  if (c.exit_code == 0) {
    EXPECT_EQ(frames_in(folder.read(r2c_of(c.mended))), c.frames) << command;
  }
}

INSTANTIATE_TEST_SUITE_P(Edited, StopsNameTheMend, ::testing::ValuesIn(mends()),
                         [](const auto& info) { return std::string(info.param.name); });

// ERA5's rain in metres, a 6-hour accumulation per record, at scale 1000: frames in mm, and
// the yearly total their sum, in mm too.
TEST(WellFormedYear, Era5MetresAtScale1000TotalTheirFrames) {
  WorkFolder folder;
  // The ECMWF coding stores rain in metres, so the scale must be 1000 to give mm.
  make_rain(folder, "glb_2017_pcp.grb", "step", {"--coding", "ecmwf"});
  std::string configuration = kConfiguration;
  // Replaces the scale line with 1000 followed by text on the same line. The run must accept that
  // text and still exit 0.
  configuration.replace(configuration.find("\n1.0\n"), 5, "\n1000   ERA tp in metres\n");
  const ProgramResult r = convert(folder, "glb_2017_pcp.grb", {}, configuration);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // value_lines gives one vector per line of values. A frame is 5 rows of 8, so frame f, row r is
  // entry f * 5 + r.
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
  // In metres a year's rain would stay under 50, and scaled twice over it would pass 20000.
  EXPECT_LT(wettest, 20000.0);
}

// A temperature year with missing cells and a kelvin code in the wrong case, converted all the
// same (QUILLMERE_RECORD_CHECK=warn; else the code stops the run): converted as the codes say,
// and told at the end.
TEST(EndOfRunWarnings, MissingTemperatureCellsAndAKelvinCodeInTheWrongCase) {
  WorkFolder folder;
  // --missing-every 4 marks cells as missing.
  run_ok(folder.path(), MAKE_SAMPLE_GRIB_BINARY,
         {"--var", "tmp", "--frames", "4", "--ni", "8", "--nj", "5", "--missing-every", "4", "-o", "glb_2017_tmp.grb"});
  std::string configuration = kConfiguration;
  // rfind finds the last line, the kelvin code, and lowers its K.
  configuration.replace(configuration.rfind("dK"), 2, "dk");
  const ProgramResult r = convert(folder, "glb_2017_tmp.grb", {{"QUILLMERE_RECORD_CHECK", "warn"}}, configuration);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("quillmere: warning: the kelvin code is 'dk', not 'dK': codes are case-sensitive"),
            std::string::npos)
      << r.err;
  // Kelvin not converted: every value is limited, the missing marks among them.
  EXPECT_NE(r.err.find("quillmere: warning: 160 temperatures were limited to -100..100 °C; "), std::string::npos)
      << r.err;
  // Missing cells decode as 9.999e+20, and the limit writes them as the upper bound, 100.00.
  EXPECT_NE(r.err.find(" of them were missing cells (9.999e+20 as decoded), written as 100.00"), std::string::npos)
      << r.err;
  // Under the warning setting all 4 records still become frames.
  EXPECT_EQ(frames_in(folder.read("glb_2017_tmp.r2c")), 4);
}

}  // namespace
}  // namespace quillmere::testing
