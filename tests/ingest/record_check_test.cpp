// What the records tell of the frame calendar: tables of inventory lines as the decoder prints
// them.
#include "ingest/record_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace quillmere::ingest {
namespace {

// An inventory line of record `k` with reference d=`date`, as our decoder prints it: the octets
// and ecCodes' words for the time range.
std::string line(int k, const std::string& date, const std::string& name, int parameter, int tr, int p1, int p2,
                 const std::string& words, int unit = 1) {
  // Joins the fields with colons in a fixed order: record number, k*100, d=date, the name,
  // kpds5=parameter with kpds6=1 and kpds7=0 fixed, TR, P1, P2, TimeU, the level word "surface",
  // then `words` and NAve=0. For line(1, "17010100", "2t", 11, 0, 0, 0, "instant 0") this gives
  // "1:100:d=17010100:2t:kpds5=11:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:surface:instant
  // 0:NAve=0". The default unit 1 is the hour of GRIB1's time units; cases pass 0 for minutes and
  // 10 for 3-hour units.
  return std::to_string(k) + ":" + std::to_string(k * 100) + ":d=" + date + ":" + name +
         ":kpds5=" + std::to_string(parameter) + ":kpds6=1:kpds7=0:TR=" + std::to_string(tr) +
         ":P1=" + std::to_string(p1) + ":P2=" + std::to_string(p2) + ":TimeU=" + std::to_string(unit) +
         ":surface:" + words + ":NAve=0";
}

// An analysis of 2 m temperature.
std::string instant(int k, const std::string& date, const std::string& name = "2t") {
  // Parameter 11 with time range 0 and P1 = P2 = 0, so the record is valid at its reference time
  // `date` itself. The name defaults to "2t", and a case may pass another name.
  return line(k, date, name, 11, 0, 0, 0, "instant 0");
}

// The rain of P1..P2 hours after the reference time (NCEP's coding).
std::string accum(int k, const std::string& date, int p1, int p2) {
  // Parameter 61 with time range 4 codes an accumulation from P1 to P2 hours after `date`, so
  // accum(2, "17010106", 0, 6) holds 2017-01-01 06:00 to 12:00. The words repeat the range, as
  // "accum 0-6".
  return line(k, date, "tp", 61, 4, p1, p2, "accum " + std::to_string(p1) + "-" + std::to_string(p2));
}

// ECMWF's rain accumulated from the reference time to `step` (time range 0, P1 = the step).
std::string ecmwf(int k, const std::string& date, int step) {
  // The step goes in P1 and P2 stays 0 under time range 0, while the words still read as an
  // accumulation. ecmwf(1, "17010100", 12) prints TR=0:P1=12:P2=0 with "accum 0-12", the rain of
  // 00:00 to 12:00.
  return line(k, date, "tp", 228, 0, step, 0, "accum 0-" + std::to_string(step));
}

// "17MMDDHH" of `hours` after 2017-01-01 00:00, within January.
std::string january(int hours) {
  // Holds the eight characters of "17MMDDHH" and the terminator, with room for any int the format
  // could print.
  char date[32];
  // The day and hour come from division and remainder by 24, so january(36) gives day 2, hour 12,
  // "17010212". The month is fixed at 01, so only hours 0 to 743 name a January date.
  std::snprintf(date, sizeof date, "1701%02d%02d", 1 + hours / 24, hours % 24);
  return date;
}

// The settings a case runs under: the run year (the expected texts call it the file name's year),
// the time step in hours, how many frames the year has, and the run's variable. With the defaults
// the year has 4 frames every 6 hours, ending with the step from 2017-01-01 18:00, so a fifth
// record falls past the frames.
struct RunKind {
  std::int32_t year = 2017;
  // Hours per frame; cases use 1, 3 and 6.
  std::int32_t step = 6;
  // Cases set 2 to put a record past the frames, or 8 to leave room for a gap or a day before the
  // year.
  std::int64_t limit = 4;
  Variable variable = Variable::precipitation;
};

// The default run: precipitation in 2017, 6-hour steps, 4 frames.
constexpr RunKind kPcp;
// kPcp with only the variable changed, for cases whose records are temperatures.
constexpr RunKind kTmp{.variable = Variable::temperature};

// Feeds every line to one RecordCheck and reads the findings only after the last. The expected
// texts need the whole file, as "1 more gap follows" counts gaps beyond the record that stops.
RecordFindings check(const std::vector<std::string>& lines, const RunKind& run = kPcp) {
  // The input "in.grb" and the decoder "./wgrib" are the names the expected commands quote, as in
  // "`./wgrib -s in.grb`" and "in.grb OUT".
  RecordCheck c({.year = run.year, .time_step = run.step, .frame_limit = run.limit},
                {.variable = run.variable, .input = "in.grb", .decoder = "./wgrib"});
  // Lines go in in the order the case lists them, and that order is part of each case: swapped or
  // reversed records must stop.
  for (const std::string& l : lines) c.line(l);
  return c.findings();
}

// Records of the hours `ends` after 2017-01-01 00:00, each the rain since the forecast start
// `start` hours before: every record of `forecasts` runs (one every `every` hours) of `steps`.
std::vector<std::string> since_start(int forecasts, int every, const std::vector<int>& steps) {
  // Record numbers run on across forecasts. since_start(2, 12, {3, 6, 9, 12}) makes records 1 to 4
  // from 2017-01-01 00:00 with steps 3, 6, 9 and 12, then records 5 to 8 from 12:00 with the same
  // steps.
  std::vector<std::string> lines;
  int k = 0;
  for (int f = 0; f < forecasts; ++f) {
    // The pre-increment numbers the first record 1, as the decoder does. january(f * every) dates
    // each forecast, so the last forecast must start within January.
    for (const int s : steps) lines.push_back(ecmwf(++k, january(f * every), s));
  }
  return lines;
}

// Each case is a file whose records step through the year's frames one by one, and it must yield
// no stop, no escapable finding and no warning. The cases vary how a period is coded: a forecast's
// offset from the day before, TR=4 buckets, a step in P1, classic names and words, P2 in 3-hour
// units, and minutes.
TEST(RecordCheck, RecordsHoldingTheirStepsTellNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    RunKind run;
  };
  // The classic-line cases carry names such as TP and APCP and words such as "6hr fcst", and the
  // second APCP record carries only "x" and still passes. With TimeU=10, P2=2 is 6 hours; with
  // TimeU=0, P1=60 and P2=120 make the second hour.
  const Case cases[] = {
      {"analyses",
       {instant(1, "17010100"), instant(2, "17010106"), instant(3, "17010112"), instant(4, "17010118")},
       kTmp},
      {"forecasts from the day before",
       {line(1, "16123118", "2t", 11, 0, 6, 0, "instant 6"), line(2, "17010100", "2t", 11, 0, 6, 0, "instant 6")},
       {.limit = 2, .variable = Variable::temperature}},
      {"6-hour accumulations from the step start",
       {accum(1, "17010100", 0, 6), accum(2, "17010106", 0, 6), accum(3, "17010112", 0, 6), accum(4, "17010118", 0, 6)},
       kPcp},
      {"a forecast's 6-hour buckets", {accum(1, "17010100", 0, 6), accum(2, "17010100", 6, 12)}, {.limit = 2}},
      {"ECMWF's 6-hour forecasts from each step",
       {ecmwf(1, "17010100", 6), ecmwf(2, "17010106", 6), ecmwf(3, "17010112", 6), ecmwf(4, "17010118", 6)},
       kPcp},
      {"ECMWF's accumulation on a classic line",
       {line(1, "17010100", "TP", 228, 0, 6, 0, "6hr fcst"), line(2, "17010106", "TP", 228, 0, 6, 0, "6hr fcst")},
       {.limit = 2}},
      {"P2 in 3-hour units on a classic line",
       {line(1, "17010100", "APCP", 61, 4, 0, 2, "0-6hr acc", 10), line(2, "17010106", "APCP", 61, 4, 0, 2, "x", 10)},
       {.limit = 2}},
      {"hour steps in minutes",
       {line(1, "17010100", "tp", 61, 4, 0, 60, "accum 0-1", 0),
        line(2, "17010100", "tp", 61, 4, 60, 120, "accum 1-2", 0)},
       {.step = 1, .limit = 2}},
  };
  // Every case must pass on all three counts; a failure names the case and the finding's text.
  for (const Case& c : cases) {
    const RecordFindings f = check(c.lines, c.run);
    // gtest evaluates the streamed message only when the expectation fails, so f.stop->text is
    // read only when a stop exists. In the same way, front() is read only when the list is not
    // empty.
    EXPECT_FALSE(f.stop) << c.what << ": " << f.stop->text;
    EXPECT_TRUE(f.escapable.empty()) << c.what << ": " << f.escapable.front().text;
    EXPECT_TRUE(f.warnings.empty()) << c.what << ": " << f.warnings.front();
  }
  // Across a century: d=99 before 2000.
  const RecordFindings f = check({line(1, "99123118", "2t", 11, 0, 6, 0, "instant 6"), instant(2, "00010106")},
                                 {.year = 2000, .limit = 2, .variable = Variable::temperature});
  // A 6-hour forecast from 1999-12-31 18:00 is valid at 2000-01-01 00:00, the run year's first
  // step. The following record, an analysis dated 00, is valid at 06:00, so the two-digit year 99
  // must be taken as the year before 2000.
  EXPECT_FALSE(f.stop) << f.stop->text;
  // Warnings are left unchecked for the century case.
  EXPECT_TRUE(f.escapable.empty());
}

// The sort and the download that mend a file of records out of order or missing.
const std::string kSort = "`grib_copy -B 'dataDate:i asc,dataTime:i asc,endStep:i asc' ";

// Each case must stop at its record with exactly its text: the record's time, what was expected,
// and a command on in.grb. kSort opens with a backtick, and the tail "MISSING.grb in.grb OUT`" or
// "in.grb OUT`" closes it. In "a day missing", record 4 at 2017-01-02 18:00 leaves out 18:00,
// 00:00, 06:00 and 12:00, which makes 4 records. A month late lacks 31 days of 4 steps, which
// makes 124.
TEST(RecordCheck, StopsNameTheRecordWhatIsWrongAndTheCommandThatMendsTheFile) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    RunKind run;
    // The 1-based number of the record the stop names.
    std::int64_t record;
    std::string text;
  };
  // Runs take limit 8 where a fault or the day before the year must still fall among the frames.
  // In "two gaps", the stop is at record 2, one step lacking; the gap after 2017-01-01 18:00 lacks
  // 2017-01-02 00:00 and 06:00, which makes 3 in all.
  const Case cases[] = {
      // Records missing, repeated or out of order.
      {"missing",
       {instant(1, "17010100"), instant(2, "17010106"), instant(3, "17010118"), instant(4, "17010200")},
       kTmp,
       3,
       "valid at 2017-01-01 18:00, expected 2017-01-01 12:00 (record 1 is valid at 2017-01-01 00:00, then every 6 "
       "hours): the file lacks the record valid at 2017-01-01 12:00: download it and sort it in with " +
           kSort + "MISSING.grb in.grb OUT`"},
      {"an accumulation missing",
       {accum(1, "17010100", 0, 6), accum(2, "17010112", 0, 6)},
       kPcp,
       2,
       "holds 2017-01-01 12:00 to 2017-01-01 18:00, expected 2017-01-01 06:00 to 2017-01-01 12:00 (record 1 holds "
       "2017-01-01 00:00 to 2017-01-01 06:00, then every 6 hours): the file lacks the step from 2017-01-01 06:00 to "
       "2017-01-01 12:00: download it and sort it in with " +
           kSort + "MISSING.grb in.grb OUT`"},
      {"two gaps",
       {accum(1, "17010100", 0, 6), accum(2, "17010112", 0, 6), accum(3, "17010118", 0, 6), accum(4, "17010212", 0, 6)},
       {.limit = 8},
       2,
       "holds 2017-01-01 12:00 to 2017-01-01 18:00, expected 2017-01-01 06:00 to 2017-01-01 12:00 (record 1 holds "
       "2017-01-01 00:00 to 2017-01-01 06:00, then every 6 hours): the file lacks the step from 2017-01-01 06:00 to "
       "2017-01-01 12:00: download it and sort it in with " +
           kSort +
           "MISSING.grb in.grb OUT` (1 more gap follows, 3 steps missing in all: see the records' dates with `./wgrib "
           "-s in.grb`)"},
      {"a day missing",
       {instant(1, "17010100"), instant(2, "17010106"), instant(3, "17010112"), instant(4, "17010218")},
       {.limit = 8, .variable = Variable::temperature},
       4,
       "valid at 2017-01-02 18:00, expected 2017-01-01 18:00 (record 1 is valid at 2017-01-01 00:00, then every 6 "
       "hours): the file lacks the 4 records valid at 2017-01-01 18:00 to 2017-01-02 12:00: download them and sort "
       "them in with " +
           kSort + "MISSING.grb in.grb OUT`"},
      {"swapped",
       {instant(1, "17010100"), instant(2, "17010112"), instant(3, "17010106")},
       kTmp,
       3,
       "valid at 2017-01-01 06:00, after record 2, which is valid at 2017-01-01 12:00: the records are not in time "
       "order; sort them with " +
           kSort + "in.grb OUT`"},
      {"in reverse",
       {accum(1, "17010118", 0, 6), accum(2, "17010112", 0, 6), accum(3, "17010106", 0, 6), accum(4, "17010100", 0, 6)},
       kPcp,
       2,
       "holds 2017-01-01 12:00 to 2017-01-01 18:00, after record 1, which holds 2017-01-01 18:00 to 2017-01-02 00:00: "
       "the records are not in time order; sort them with " +
           kSort + "in.grb OUT`"},
      {"repeated",
       {instant(1, "17010100"), instant(2, "17010100")},
       kTmp,
       2,
       "valid at 2017-01-01 00:00, expected 2017-01-01 06:00 (record 1 is valid at 2017-01-01 00:00, then every 6 "
       "hours): record 2 repeats the step of record 1; drop it with `grib_copy -w count!=2 in.grb OUT`"},
      {"repeated twice",
       {accum(1, "17010100", 0, 6), accum(2, "17010100", 0, 6), accum(3, "17010106", 0, 6), accum(4, "17010106", 0, 6)},
       kPcp,
       2,
       "holds 2017-01-01 00:00 to 2017-01-01 06:00, expected 2017-01-01 06:00 to 2017-01-01 12:00 (record 1 holds "
       "2017-01-01 00:00 to 2017-01-01 06:00, then every 6 hours): 2 records repeat the step of the one before them "
       "(records 2 and 4); drop them with `grib_copy -w count!=2/4 in.grb OUT`"},
      // Another field or variable.
      {"second field",
       {line(1, "17010100", "2t", 7, 0, 0, 0, "instant 0"), line(2, "17010106", "2t", 7, 0, 0, 0, "instant 0"),
        instant(3, "17010112")},
       kTmp,
       3,
       "records 1 and 3 hold different fields: record 1 is 2t (kpds5=7 kpds6=1 kpds7=0), record 3 is 2t (kpds5=11 "
       "kpds6=1 kpds7=0); a run converts one field: keep it with `grib_copy -w "
       "indicatorOfParameter=7,indicatorOfTypeOfLevel=1,level=0 in.grb OUT`"},
      {"temperature in a precipitation run",
       {instant(1, "17010100")},
       kPcp,
       1,
       "record 1 holds 2t (kpds5=11 kpds6=1 kpds7=0), a temperature field, but the file name makes this a "
       "precipitation run (PCP in characters 10 to 12): convert temperature under a name that says so, or select the "
       "precipitation field, e.g. `grib_copy -w shortName=tp in.grb OUT`"},
      {"precipitation in a temperature run",
       {accum(1, "17010100", 0, 6)},
       kTmp,
       1,
       "record 1 holds tp (kpds5=61 kpds6=1 kpds7=0), a precipitation field, but the file name makes this a "
       "temperature run (TMP in characters 10 to 12): convert precipitation under a name that says so, or select the "
       "temperature field, e.g. `grib_copy -w shortName=2t in.grb OUT`"},
      {"NCEP's name in a temperature run",
       {line(1, "17010100", "APCP", 61, 4, 0, 6, "0-6hr acc")},
       kTmp,
       1,
       "record 1 holds APCP (kpds5=61 kpds6=1 kpds7=0), a precipitation field, but the file name makes this a "
       "temperature run (TMP in characters 10 to 12): convert precipitation under a name that says so, or select the "
       "temperature field, e.g. `grib_copy -w shortName=2t in.grb OUT`"},
      // The year's first step: after record 1, before it, or in no record at all.
      {"starts a step later",
       {instant(1, "17010106")},
       kTmp,
       1,
       "valid at 2017-01-01 06:00, but the frames of 2017 start at 2017-01-01 01:00: record 1 must be valid at "
       "2017-01-01 00:00; the file lacks the record valid at 2017-01-01 00:00 at the start of the year: download it "
       "and sort it in with " +
           kSort + "MISSING.grb in.grb OUT`"},
      {"accumulations starting a month later",
       {accum(1, "17020100", 0, 6)},
       kPcp,
       1,
       "holds 2017-02-01 00:00 to 2017-02-01 06:00, but the frames of 2017 start at 2017-01-01 01:00: record 1 must "
       "hold 2017-01-01 00:00 to 2017-01-01 06:00; the file lacks the 124 steps from 2017-01-01 00:00 to 2017-02-01 "
       "00:00 at the start of the year: download them and sort them in with " +
           kSort + "MISSING.grb in.grb OUT`"},
      {"the hour before the year first (ERA5)",
       {accum(1, "16123123", 0, 1), accum(2, "17010100", 0, 1), accum(3, "17010101", 0, 1)},
       {.step = 1},
       1,
       "holds 2016-12-31 23:00 to 2017-01-01 00:00, before 2017 (record 2 holds its first step, 2017-01-01 00:00 to "
       "2017-01-01 01:00): frame 1 is the year's first step; keep the steps of 2017 with `quillmere-accumulate --step "
       "1 --year 2017 in.grb OUT`"},
      {"analyses from the day before",
       {instant(1, "16123100"), instant(2, "16123106"), instant(3, "16123112"), instant(4, "16123118"),
        instant(5, "17010100")},
       {.limit = 8, .variable = Variable::temperature},
       1,
       "records 1 to 4 are valid at 2016-12-31 00:00 to 2016-12-31 18:00, before 2017 (record 5 is valid at its "
       "first step's start, 2017-01-01 00:00): frame 1 is the year's first step; drop them with `grib_copy -w "
       "count!=1/2/3/4 in.grb OUT`"},
      {"analyses from the day before, one missing",
       {instant(1, "16123100"), instant(2, "16123112"), instant(3, "17010100")},
       {.limit = 8, .variable = Variable::temperature},
       1,
       "records 1 to 2 are valid from 2016-12-31 00:00, before 2017 (record 3 is valid at its first step's start, "
       "2017-01-01 00:00): frame 1 is the year's first step; drop them with `grib_copy -w count!=1/2 in.grb OUT`"},
      {"another year's, from March",
       {accum(1, "16030100", 0, 6), accum(2, "16030106", 0, 6)},
       kPcp,
       1,
       "of a year ending in 16 (d=16030100), but the file name says 2017 (characters 5 to 8), and the frames are "
       "dated by it: name the file after the year of its records, and start it with the step from 1 January 00:00"},
      {"a leap year's, for a year of 365 days",
       {accum(1, "16010100", 0, 6), accum(2, "16010106", 0, 6)},
       kPcp,
       1,
       "of a year ending in 16 (d=16010100), but the file name says 2017 (characters 5 to 8), and the frames are "
       "dated by it: name the file after the year of its records (its year has 366 days and 2017 365: as 2017's, "
       "its days after 28 February would be dated a day off)"},
      // What each record holds.
      {"instants off the steps",
       {instant(1, "17010103"), instant(2, "17010109"), instant(3, "17010115"), instant(4, "17010121")},
       kTmp,
       1,
       "records are valid at 03, 09, 15 and 21 UTC (instant 0), but a frame stands for the step from 00, 06, 12 or "
       "18 UTC and its record must be valid at the step's start: download the records valid at 00, 06, 12 and 18 "
       "UTC"},
      {"hourly analyses for 6-hour frames",
       {instant(1, "17010100"), instant(2, "17010101"), instant(3, "17010102")},
       kTmp,
       2,
       "records are valid at 00, 01 and 02 UTC (instant 0), but a frame stands for the step from 00, 06, 12 or 18 "
       "UTC and its record must be valid at the step's start: keep the records valid at 00, 06, 12 and 18 UTC with "
       "`grib_copy -w validityTime=0/600/1200/1800 in.grb OUT`"},
      {"accumulations off the steps",
       {accum(1, "17010103", 0, 6), accum(2, "17010109", 0, 6)},
       kPcp,
       1,
       "records hold the 6-hour steps from 03 and 09 UTC (accum 0-6), but a frame holds the step from 00, 06, 12 or "
       "18 UTC: such steps cannot be made of them; download the rain of shorter periods that fit in them (the hour "
       "ending at each hour) and make 6-hour amounts of it with `quillmere-accumulate --step 6 --year 2017 "
       "DOWNLOADED.grb OUT`"},
      {"since the forecast start (ERA-Interim)", since_start(2, 12, {3, 6, 9, 12}), kPcp, 2,
       "records are accumulated since the forecast start (0-3, 0-6, 0-9, 0-12 from 00 and 12 UTC), not over one time "
       "step each: de-accumulate them into 6-hour amounts with `quillmere-accumulate --step 6 --year 2017 in.grb "
       "OUT`"},
      {"since 00 UTC (ERA5-Land)",
       since_start(2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}),
       {.step = 1},
       2,
       "records are accumulated since 00 UTC of each day (0-1, 0-2, 0-3, ..., 0-24 from 00 UTC), not over one time "
       "step each: de-accumulate them into 1-hour amounts with `quillmere-accumulate --step 1 --year 2017 in.grb "
       "OUT`"},
      {"running means since the cycle start (CFSR)",
       {line(1, "17010100", "prate", 59, 3, 0, 1, "avg 0-1"), line(2, "17010100", "prate", 59, 3, 0, 2, "avg 0-2"),
        line(3, "17010106", "prate", 59, 3, 0, 1, "avg 0-1"), line(4, "17010106", "prate", 59, 3, 0, 2, "avg 0-2")},
       kPcp,
       2,
       "records are averaged since the forecast start (0-1, 0-2 from 00 and 06 UTC), not over one time step each: "
       "make 6-hour means of them with `quillmere-accumulate --step 6 --year 2017 in.grb OUT`"},
      {"buckets (GFS)",
       {accum(1, "17010100", 0, 3), accum(2, "17010100", 0, 6), accum(3, "17010106", 0, 3), accum(4, "17010106", 0, 6)},
       {.step = 3},
       2,
       "records are accumulated since the forecast start (0-3, 0-6 from 00 and 06 UTC), not over one time step each: "
       "de-accumulate them into 3-hour amounts with `quillmere-accumulate --step 3 --year 2017 in.grb OUT`"},
      {"since the start, sorted by step",
       {ecmwf(1, "17010100", 6), ecmwf(2, "17010112", 6), ecmwf(3, "17010100", 12), ecmwf(4, "17010112", 12)},
       kPcp,
       3,
       "records are accumulated since the forecast start (0-6, 0-12 from 00 and 12 UTC), not over one time step each: "
       "de-accumulate them into 6-hour amounts with `quillmere-accumulate --step 6 --year 2017 in.grb OUT`"},
      {"one hour of rain every 6 hours (ERA5)",
       {accum(1, "16123123", 0, 1), accum(2, "17010105", 0, 1), accum(3, "17010111", 0, 1)},
       kPcp,
       1,
       "records hold the rain of 1 hour each (accum 0-1), one every 6 hours: the other 5 hours of each 6-hour step "
       "are not in the file; download the records of every hour and make 6-hour amounts of them with "
       "`quillmere-accumulate --step 6 --year 2017 DOWNLOADED.grb OUT`"},
      {"hourly rain for 6-hour frames",
       {accum(1, "17010100", 0, 1), accum(2, "17010101", 0, 1), accum(3, "17010102", 0, 1)},
       kPcp,
       1,
       "records hold the rain of 1 hour each (accum 0-1), but a frame is 6 hours: make 6-hour amounts with "
       "`quillmere-accumulate --step 6 --year 2017 in.grb OUT` (or use time step 1)"},
      // Time step 1 would start the frames an hour early: the year's steps are taken instead.
      {"hourly rain from the hour before the year for 6-hour frames (ERA5)",
       {accum(1, "16123123", 0, 1), accum(2, "17010100", 0, 1), accum(3, "17010101", 0, 1)},
       kPcp,
       1,
       "records hold the rain of 1 hour each (accum 0-1), but a frame is 6 hours: make 6-hour amounts with "
       "`quillmere-accumulate --step 6 --year 2017 in.grb OUT`"},
      {"12-hour rain for 6-hour frames",
       {accum(1, "17010100", 0, 12), accum(2, "17010112", 0, 12)},
       kPcp,
       1,
       "records hold the rain of 12 hours each (accum 0-12), but a frame is 6 hours: use time step 12"},
      {"12-hour rain from the half day before the year",
       {accum(1, "16123112", 0, 12), accum(2, "17010100", 0, 12)},
       kPcp,
       1,
       "records hold the rain of 12 hours each (accum 0-12), but a frame is 6 hours: make 12-hour amounts of the "
       "year's steps with `quillmere-accumulate --step 12 --year 2017 in.grb OUT`, then use time step 12"},
      {"12-hour rain every 6 hours",
       {accum(1, "17010100", 0, 12), accum(2, "17010106", 0, 12)},
       kPcp,
       1,
       "records hold the rain of 12 hours each (accum 0-12), one every 6 hours, but a frame is 6 hours: each record "
       "must hold exactly its frame's 6-hour step; download records of 6 hours each"},
      {"6-hour averages for 3-hour frames",
       {line(1, "17010100", "prate", 59, 3, 0, 6, "avg 0-6")},
       {.step = 3},
       1,
       "records hold averages over 6 hours each (avg 0-6), but a frame is 3 hours: use time step 6"},
      {"hourly averages one every 6 hours",
       {line(1, "17010100", "prate", 59, 3, 0, 1, "avg 0-1"), line(2, "17010106", "prate", 59, 3, 0, 1, "avg 0-1")},
       kPcp,
       1,
       "records hold averages over 1 hour each (avg 0-1), one every 6 hours: the other 5 hours of each 6-hour step are "
       "not in the file; download records that hold the whole 6-hour steps"},
      {"periods lost (CDO on averages)",
       {line(1, "17010100", "prate", 59, 3, 0, 0, "avg 0"), line(2, "17010106", "prate", 59, 3, 0, 0, "avg 0")},
       kPcp,
       1,
       "records hold averages over no time (avg 0): an empty period cannot be a frame's 6-hour step; a tool that "
       "rewrote the file may have dropped the period (CDO does so to averages): when each record holds the 6 hours "
       "from its reference time, `grib_set -s indicatorOfUnitOfTimeRange=1,P1=0,P2=6 in.grb OUT` restores it"},
      {"hourly amounts with no period (CDO on a NetCDF tp)",
       {accum(1, "17010100", 0, 0), accum(2, "17010101", 0, 0)},
       kPcp,
       1,
       "records hold accumulations over no time (accum 0), as CDO writes an amount from NetCDF that says nothing "
       "of its period: when each record holds the rain of the 1 hour up to its time, make 6-hour amounts with "
       "`quillmere-accumulate --hours-ending 1 --step 6 --year 2017 in.grb OUT`"},
      {"periods of two lengths",
       {accum(1, "17010100", 0, 6), accum(2, "17010106", 0, 6), accum(3, "17010112", 6, 18)},
       kPcp,
       3,
       "records hold periods of different lengths: record 1 accum 0-6, record 3 accum 6-18; each record must hold "
       "exactly its frame's 6-hour step: accumulations that follow one another without a gap or an overlap make "
       "12-hour amounts with `quillmere-accumulate --step 12 --year 2017 in.grb OUT`, then use time step 12"},
      {"averages of two lengths",
       {line(1, "17010100", "prate", 59, 3, 0, 6, "avg 0-6"), line(2, "17010100", "prate", 59, 3, 6, 9, "avg 6-9")},
       kPcp,
       2,
       "records hold periods of different lengths: record 1 avg 0-6, record 2 avg 6-9; each record must hold exactly "
       "its frame's 6-hour step: see what each holds with `grib_ls -p dataDate,dataTime,stepType,stepRange in.grb`"},
      {"half-hour rain for hourly frames",
       {line(1, "17010100", "tp", 61, 4, 0, 30, "accum 0-30m", 0),
        line(2, "17010100", "tp", 61, 4, 30, 60, "accum 30-60m", 0)},
       {.step = 1},
       1,
       "records hold the rain of 30 minutes each (accum 0-30m), but a frame is 1 hour: make 1-hour amounts with "
       "`quillmere-accumulate --step 1 --year 2017 in.grb OUT`"},
      {"instants and periods",
       {line(1, "17010100", "tp", 61, 0, 0, 0, "instant 0"), accum(2, "17010106", 0, 6)},
       kPcp,
       2,
       "record 1 holds instant 0 but record 2 holds accum 0-6: the records of a run must all be instants, or all "
       "periods of one time step; see what each holds with `grib_ls -p dataDate,dataTime,stepType,stepRange in.grb` "
       "and keep those of one kind"},
  };
  // ASSERT_TRUE returns from the whole test when a case has no stop, so the cases after it go
  // unchecked. It also keeps the next lines from reading an empty f.stop.
  for (const Case& c : cases) {
    const RecordFindings f = check(c.lines, c.run);
    ASSERT_TRUE(f.stop) << c.what;
    EXPECT_EQ(f.stop->record, c.record) << c.what;
    // The whole text is compared, so any change of wording, date format or command must be made
    // here too.
    EXPECT_EQ(f.stop->text, c.text) << c.what;
    // No escape from what would make wrong frames.
    EXPECT_TRUE(f.escapable.empty()) << c.what << ": " << f.escapable.front().text;
  }
}

// The escape is offered where converting anyway still dates every frame rightly: records past
// the year's frames, another year's records laid out as the run year's. A stop that holds as
// well takes it away; the warnings of the run are kept for the run that goes on.
TEST(RecordCheck, TheEscapeOnlyWhereEveryFrameStaysRightlyDated) {
  // A case either expects a stop that holds whatever the setting, or no stop with the listed
  // escapable findings. In the second kind, the first finding's text and all the warnings must
  // match.
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    RunKind run;
    std::vector<std::int64_t> escapable;  // the records of the findings the escape turns into warnings
    std::optional<std::int64_t> stop;     // the record of the stop that holds whatever the setting
    std::string text;                     // of the first escapable finding, or of the stop
    // Compared in full and in order with the findings' warnings; an empty list means the run warns
    // of nothing.
    std::vector<std::string> warnings;
  };
  // In "another field past the frames", record 3 holds cp (kpds5=143), but limit 2 leaves it past
  // the frames. Its field stop turns escapable, and its text adds that record 3 is not converted.
  // In the last case, the gap at record 2 lies among the 2 frames, so the stop holds and nothing
  // escapes.
  const Case cases[] = {
      {"a climatology dated 2017 for 1850",
       {instant(1, "17010100"), instant(2, "17010106")},
       {.year = 1850, .limit = 2, .variable = Variable::temperature},
       {1},
       std::nullopt,
       "of a year ending in 17 (d=17010100), but the file name says 1850 (characters 5 to 8), and the frames are "
       "dated by it: name the file after the year of its records",
       {}},
      {"another year, fewer records",
       {accum(1, "18010100", 0, 6), accum(2, "18010106", 0, 6)},
       kPcp,
       {1},
       std::nullopt,
       "of a year ending in 18 (d=18010100), but the file name says 2017 (characters 5 to 8), and the frames are "
       "dated by it: name the file after the year of its records",
       {"the file holds 2 records for the year's 4 frames: the frames stop after frame 2"}},
      {"another field past the frames",
       {accum(1, "17010100", 0, 6), accum(2, "17010106", 0, 6), line(3, "17010112", "cp", 143, 4, 0, 6, "accum 0-6")},
       {.limit = 2},
       {3},
       std::nullopt,
       "records 1 and 3 hold different fields: record 1 is tp (kpds5=61 kpds6=1 kpds7=0), record 3 is cp (kpds5=143 "
       "kpds6=1 kpds7=0); a run converts one field: keep it with `grib_copy -w "
       "indicatorOfParameter=61,indicatorOfTypeOfLevel=1,level=0 in.grb OUT`; record 3 comes after the year's 2 "
       "frames, and is not converted",
       {"1 records are not converted (records 3 to 3, the steps from 2017-01-01 12:00 to 2017-01-01 12:00): a year "
        "has 2 frames every 6 hours (the frame clock counts 365 days)"}},
      {"out of order past the frames",
       {accum(1, "17010100", 0, 6), accum(2, "17010106", 0, 6), accum(3, "17010100", 0, 6)},
       {.limit = 2},
       {3},
       std::nullopt,
       "holds 2017-01-01 00:00 to 2017-01-01 06:00, after record 2, which holds 2017-01-01 06:00 to 2017-01-01 12:00: "
       "the records are not in time order; sort them with " +
           kSort + "in.grb OUT`; record 3 comes after the year's 2 frames, and is not converted",
       {"1 records are not converted (records 3 to 3): a year has 2 frames every 6 hours (the frame clock counts 365 "
        "days)"}},
      {"a climatology with a record missing",
       {instant(1, "17010100"), instant(2, "17010112")},
       {.year = 1850, .limit = 2, .variable = Variable::temperature},
       {1},
       2,
       "valid at 1817-01-01 12:00, expected 1817-01-01 06:00 (record 1 is valid at 1817-01-01 00:00, then every 6 "
       "hours): the file lacks the record valid at 1817-01-01 06:00: download it and sort it in with " +
           kSort + "MISSING.grb in.grb OUT`",
       {}},
      {"a record missing past the frames and another among them",
       {accum(1, "17010100", 0, 6), accum(2, "17010112", 0, 6), accum(3, "17010118", 0, 6), accum(4, "17010212", 0, 6)},
       {.limit = 2},
       {},
       2,
       "holds 2017-01-01 12:00 to 2017-01-01 18:00, expected 2017-01-01 06:00 to 2017-01-01 12:00 (record 1 holds "
       "2017-01-01 00:00 to 2017-01-01 06:00, then every 6 hours): the file lacks the step from 2017-01-01 06:00 to "
       "2017-01-01 12:00: download it and sort it in with " +
           kSort +
           "MISSING.grb in.grb OUT` (1 more gap follows, 3 steps missing in all: see the records' dates with `./wgrib "
           "-s in.grb`)",
       {}},
  };
  for (const Case& c : cases) {
    const RecordFindings f = check(c.lines, c.run);
    // Collects the record numbers of the escapable findings in order, to compare with the case's
    // list.
    std::vector<std::int64_t> escapable;
    for (const RecordFindings::Stop& e : f.escapable) escapable.push_back(e.record);
    // A stop case is judged by its stop and text alone: `continue` moves on before the escapable
    // records and warnings are compared.
    if (c.stop) {
      ASSERT_TRUE(f.stop) << c.what;
      EXPECT_EQ(f.stop->record, *c.stop) << c.what;
      EXPECT_EQ(f.stop->text, c.text) << c.what;
      continue;
    }
    // Without a stop, the escapable records must match in number and order.
    EXPECT_FALSE(f.stop) << c.what << ": " << f.stop->text;
    EXPECT_EQ(escapable, c.escapable) << c.what;
    // Asserted before front() so an empty list ends the test instead of being read.
    ASSERT_FALSE(f.escapable.empty()) << c.what;
    EXPECT_EQ(f.escapable.front().text, c.text) << c.what;
    EXPECT_EQ(f.warnings, c.warnings) << c.what;
  }
}

// Each case converts with exactly one warning and with no stop or escapable finding. In "more", 6
// records for 4 frames leave records 5 and 6 (2017-01-02 00:00 and 06:00) unconverted. In "fewer",
// 2 records for 4 frames end the frames after frame 2.
TEST(RecordCheck, WarningsForTheCountAndForWhatCannotBeChecked) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    RunKind run;
    std::string warning;
  };
  const Case cases[] = {
      {"more",
       {instant(1, "17010100"), instant(2, "17010106"), instant(3, "17010112"), instant(4, "17010118"),
        instant(5, "17010200"), instant(6, "17010206")},
       kTmp,
       "2 records are not converted (records 5 to 6, valid 2017-01-02 00:00 to 2017-01-02 06:00): a year has 4 frames "
       "every 6 hours (the frame clock counts 365 days)"},
      {"more accumulations",
       {accum(1, "17010100", 0, 6), accum(2, "17010106", 0, 6), accum(3, "17010112", 0, 6)},
       {.limit = 2},
       "1 records are not converted (records 3 to 3, the steps from 2017-01-01 12:00 to 2017-01-01 12:00)"},
      {"fewer",
       {instant(1, "17010100"), instant(2, "17010106")},
       kTmp,
       "the file holds 2 records for the year's 4 frames: the frames stop after frame 2, the record valid at "
       "2017-01-01 06:00"},
      {"fewer accumulations",
       {accum(1, "17010100", 0, 6), accum(2, "17010106", 0, 6)},
       kPcp,
       "the file holds 2 records for the year's 4 frames: the frames stop after frame 2, the record of the step from "
       "2017-01-01 06:00"},
      {"none", {}, kPcp, "the decoder printed no inventory on its standard output"},
      {"climatology",
       {line(1, "17010100", "2t", 11, 113, 24, 24, "avgfc 24"), line(2, "17010100", "2t", 11, 113, 24, 24, "avgfc 24"),
        line(3, "17010100", "2t", 11, 113, 24, 24, "avgfc 24"), line(4, "17010100", "2t", 11, 113, 24, 24, "avgfc 24")},
       kTmp,
       "record 1 has time-range indicator 113 and time unit 1, which give no single validity time: the records' dates "
       "are not checked"},
      {"months",
       {line(1, "17010100", "2t", 11, 4, 0, 1, "accum 0-720", 3), instant(2, "17010106"), instant(3, "17010112"),
        instant(4, "17010118")},
       kTmp,
       "record 1 has time-range indicator 4 and time unit 3"},
      {"other lines",
       {instant(1, "17010100"), "some other text", instant(2, "17010106"), instant(3, "17010112"),
        instant(4, "17010118")},
       kTmp,
       "line 2 of the decoder's standard output is not an inventory line ('some other text'): the records' dates are "
       "not checked"},
      {"precipitation at instants",
       {line(1, "17010100", "prate", 59, 0, 0, 0, "instant 0"), line(2, "17010106", "prate", 59, 0, 0, 0, "instant 0"),
        line(3, "17010112", "prate", 59, 0, 0, 0, "instant 0"), line(4, "17010118", "prate", 59, 0, 0, 0, "instant 0")},
       kPcp,
       "the records hold precipitation at an instant (instant 0), not the amount of a time step: each frame takes its "
       "record's value as the amount of the step"},
  };
  // Each case's only warning must begin with the expected text.
  for (const Case& c : cases) {
    const RecordFindings f = check(c.lines, c.run);
    EXPECT_FALSE(f.stop) << c.what << ": " << f.stop->text;
    EXPECT_TRUE(f.escapable.empty()) << c.what << ": " << f.escapable.front().text;
    // Asserting the count first keeps warnings[0] from being read when there is none.
    ASSERT_EQ(f.warnings.size(), 1u) << c.what;
    // Compares only the opening of the warning, so a case may give just the part it cares about;
    // "months" gives only the indicator and unit. substr(0, n) on a shorter warning returns all of
    // it, and the comparison then fails instead of throwing.
    EXPECT_EQ(f.warnings[0].substr(0, c.warning.size()), c.warning) << c.what << "\n" << f.warnings[0];
  }
}

}  // namespace
}  // namespace quillmere::ingest
