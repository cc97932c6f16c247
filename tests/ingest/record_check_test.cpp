// What the records tell of the frame calendar: tables of inventory lines as the decoder prints
// them.
#include "ingest/record_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace quillmere::ingest {
namespace {

// An inventory line of record `k` with reference d=`date`, as our decoder prints it: the octets
// and ecCodes' words for the time range.
std::string line(int k, const std::string& date, const std::string& name, int parameter, int tr, int p1, int p2,
                 const std::string& words, int unit = 1) {
  return std::to_string(k) + ":" + std::to_string(k * 100) + ":d=" + date + ":" + name +
         ":kpds5=" + std::to_string(parameter) + ":kpds6=1:kpds7=0:TR=" + std::to_string(tr) +
         ":P1=" + std::to_string(p1) + ":P2=" + std::to_string(p2) + ":TimeU=" + std::to_string(unit) +
         ":surface:" + words + ":NAve=0";
}

// An analysis of 2 m temperature.
std::string instant(int k, const std::string& date, const std::string& name = "2t") {
  return line(k, date, name, 11, 0, 0, 0, "instant 0");
}

// The rain of P1..P2 hours after the reference time (NCEP's coding).
std::string accum(int k, const std::string& date, int p1, int p2) {
  return line(k, date, "tp", 61, 4, p1, p2, "accum " + std::to_string(p1) + "-" + std::to_string(p2));
}

// ECMWF's rain accumulated from the reference time to `step` (time range 0, P1 = the step).
std::string ecmwf(int k, const std::string& date, int step) {
  return line(k, date, "tp", 228, 0, step, 0, "accum 0-" + std::to_string(step));
}

// "17MMDDHH" of `hours` after 2017-01-01 00:00, within January.
std::string january(int hours) {
  char date[32];
  std::snprintf(date, sizeof date, "1701%02d%02d", 1 + hours / 24, hours % 24);
  return date;
}

struct RunKind {
  std::int32_t year = 2017;
  std::int32_t step = 6;
  std::int64_t limit = 4;
  Variable variable = Variable::precipitation;
};

constexpr RunKind kPcp;
constexpr RunKind kTmp{.variable = Variable::temperature};

RecordFindings check(const std::vector<std::string>& lines, const RunKind& run = kPcp) {
  RecordCheck c({.year = run.year, .time_step = run.step, .frame_limit = run.limit},
                {.variable = run.variable, .input = "in.grb", .decoder = "./wgrib"});
  for (const std::string& l : lines) c.line(l);
  return c.findings();
}

// Records of the hours `ends` after 2017-01-01 00:00, each the rain since the forecast start
// `start` hours before: every record of `forecasts` runs (one every `every` hours) of `steps`.
std::vector<std::string> since_start(int forecasts, int every, const std::vector<int>& steps) {
  std::vector<std::string> lines;
  int k = 0;
  for (int f = 0; f < forecasts; ++f) {
    for (const int s : steps) lines.push_back(ecmwf(++k, january(f * every), s));
  }
  return lines;
}

TEST(RecordCheck, RecordsHoldingTheirStepsTellNothing) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    RunKind run;
  };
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
  for (const Case& c : cases) {
    const RecordFindings f = check(c.lines, c.run);
    EXPECT_FALSE(f.stop) << c.what << ": " << f.stop->text;
    EXPECT_TRUE(f.warnings.empty()) << c.what << ": " << f.warnings.front();
  }
  // Across a century: d=99 before 2000.
  const RecordFindings f = check({line(1, "99123118", "2t", 11, 0, 6, 0, "instant 6"), instant(2, "00010106")},
                                 {.year = 2000, .limit = 2, .variable = Variable::temperature});
  EXPECT_FALSE(f.stop) << f.stop->text;
}

TEST(RecordCheck, StopsNameTheRecordAndWhatToDo) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    RunKind run;
    std::int64_t record;
    std::string text;  // the start of the stop's text
  };
  const Case cases[] = {
      {"missing",
       {instant(1, "17010100"), instant(2, "17010106"), instant(3, "17010118"), instant(4, "17010200")},
       kTmp,
       3,
       "valid at 2017-01-01 18:00, expected 2017-01-01 12:00 (record 1 is valid at 2017-01-01 00:00, then every 6 "
       "hours): a record is missing, repeated or out of order; see the records' dates with `./wgrib -s in.grb`"},
      {"swapped",
       {instant(1, "17010100"), instant(2, "17010112"), instant(3, "17010106")},
       kTmp,
       2,
       "valid at 2017-01-01 12:00"},
      {"repeated", {instant(1, "17010100"), instant(2, "17010100")}, kTmp, 2, "valid at 2017-01-01 00:00, expected"},
      {"an accumulation missing",
       {accum(1, "17010100", 0, 6), accum(2, "17010112", 0, 6)},
       kPcp,
       2,
       "holds 2017-01-01 12:00 to 2017-01-01 18:00, expected 2017-01-01 06:00 to 2017-01-01 12:00 (record 1 holds "
       "2017-01-01 00:00 to 2017-01-01 06:00, then every 6 hours): a record is missing"},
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
       "precipitation run (PCP in characters 10 to 12)"},
      {"precipitation in a temperature run",
       {accum(1, "17010100", 0, 6)},
       kTmp,
       1,
       "record 1 holds tp (kpds5=61 kpds6=1 kpds7=0), a precipitation field, but the file name makes this a "
       "temperature run"},
      {"NCEP's name in a temperature run",
       {line(1, "17010100", "APCP", 61, 4, 0, 6, "0-6hr acc")},
       kTmp,
       1,
       "record 1 holds APCP (kpds5=61 kpds6=1 kpds7=0), a precipitation field"},
      {"another year",
       {instant(1, "17010100"), instant(2, "17010106")},
       {.year = 1850, .variable = Variable::temperature},
       1,
       "of a year ending in 17 (d=17010100), but the frames of 1850 start at 1850-01-01 01:00: record 1 must be valid "
       "at 1850-01-01 00:00"},
      {"starts a step later",
       {instant(1, "17010106")},
       kTmp,
       1,
       "valid at 2017-01-01 06:00, but the frames of 2017 start at 2017-01-01 01:00: record 1 must be valid at "
       "2017-01-01 00:00"},
      {"accumulations starting a step later",
       {accum(1, "17010106", 0, 6)},
       kPcp,
       1,
       "holds 2017-01-01 06:00 to 2017-01-01 12:00, but the frames of 2017 start at 2017-01-01 01:00: record 1 must "
       "hold 2017-01-01 00:00 to 2017-01-01 06:00"},
      {"instants off the steps",
       {instant(1, "17010103"), instant(2, "17010109"), instant(3, "17010115"), instant(4, "17010121")},
       kTmp,
       1,
       "records are valid at 03, 09, 15 and 21 UTC (instant 0), but a frame stands for the step from 00, 06, 12 or "
       "18 UTC and its record must be valid at the step's start: take the records valid at 00, 06, 12 and 18 UTC"},
      {"accumulations off the steps",
       {accum(1, "17010103", 0, 6), accum(2, "17010109", 0, 6)},
       kPcp,
       1,
       "records hold the 6-hour steps from 03 and 09 UTC (accum 0-6), but a frame holds the step from 00, 06, 12 or "
       "18 UTC: each record must hold exactly its frame's step"},
      {"since the forecast start (ERA-Interim)", since_start(2, 12, {3, 6, 9, 12}), kPcp, 2,
       "records are accumulated since the forecast start (0-3, 0-6, 0-9, 0-12 from 00 and 12 UTC), not over one time "
       "step each: de-accumulate them into 6-hour amounts with `quillmere-accumulate --step 6 in.grb OUT`"},
      {"since 00 UTC (ERA5-Land)",
       since_start(2, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}),
       {.step = 1},
       2,
       "records are accumulated since 00 UTC of each day (0-1, 0-2, 0-3, ..., 0-24 from 00 UTC), not over one time "
       "step each: de-accumulate them into 1-hour amounts with `quillmere-accumulate --step 1 in.grb OUT`"},
      {"buckets (GFS)",
       {accum(1, "17010100", 0, 3), accum(2, "17010100", 0, 6), accum(3, "17010106", 0, 3), accum(4, "17010106", 0, 6)},
       {.step = 3},
       2,
       "records are accumulated since the forecast start (0-3, 0-6 from 00 and 06 UTC)"},
      {"since the start, sorted by step",
       {ecmwf(1, "17010100", 6), ecmwf(2, "17010112", 6), ecmwf(3, "17010100", 12), ecmwf(4, "17010112", 12)},
       kPcp,
       3,
       "records are accumulated since the forecast start (0-6, 0-12 from 00 and 12 UTC)"},
      {"one hour of rain every 6 hours (ERA5)",
       {accum(1, "16123123", 0, 1), accum(2, "17010105", 0, 1), accum(3, "17010111", 0, 1)},
       kPcp,
       1,
       "records hold the rain of 1 hour each (accum 0-1), one every 6 hours: the other 5 hours of each 6-hour step "
       "are not in the file; take the records of every hour and make 6-hour amounts with `quillmere-accumulate "
       "--step 6 in.grb OUT`"},
      {"hourly rain for 6-hour frames",
       {accum(1, "17010100", 0, 1), accum(2, "17010101", 0, 1), accum(3, "17010102", 0, 1)},
       kPcp,
       1,
       "records hold the rain of 1 hour each (accum 0-1), but a frame is 6 hours: make 6-hour amounts with "
       "`quillmere-accumulate --step 6 in.grb OUT` (or use time step 1)"},
      {"12-hour rain for 6-hour frames",
       {accum(1, "17010100", 0, 12), accum(2, "17010112", 0, 12)},
       kPcp,
       1,
       "records hold the rain of 12 hours each (accum 0-12), but a frame is 6 hours: use time step 12"},
      {"6-hour averages for 3-hour frames",
       {line(1, "17010100", "prate", 59, 3, 0, 6, "avg 0-6")},
       {.step = 3},
       1,
       "records hold averages over 6 hours each (avg 0-6), but a frame is 3 hours: use time step 6"},
      {"periods lost (CDO on averages)",
       {line(1, "17010100", "prate", 59, 3, 0, 0, "avg 0"), line(2, "17010106", "prate", 59, 3, 0, 0, "avg 0")},
       kPcp,
       1,
       "records hold averages over no time (avg 0): an empty period cannot be a frame's 6-hour step; a tool that "
       "rewrote the file may have dropped the period: look at it with `grib_ls -p "
       "timeRangeIndicator,P1,P2,stepRange in.grb`"},
      {"periods of two lengths",
       {accum(1, "17010100", 0, 6), accum(2, "17010106", 0, 6), accum(3, "17010112", 6, 18)},
       kPcp,
       3,
       "records hold periods of different lengths: record 1 accum 0-6, record 3 accum 6-18"},
      {"half-hour rain for hourly frames",
       {line(1, "17010100", "tp", 61, 4, 0, 30, "accum 0-30m", 0),
        line(2, "17010100", "tp", 61, 4, 30, 60, "accum 30-60m", 0)},
       {.step = 1},
       1,
       "records hold the rain of 30 minutes each (accum 0-30m), but a frame is 1 hour: make 1-hour amounts with "
       "`quillmere-accumulate --step 1 in.grb OUT`"},
      {"instants and periods",
       {line(1, "17010100", "tp", 61, 0, 0, 0, "instant 0"), accum(2, "17010106", 0, 6)},
       kPcp,
       2,
       "record 1 holds instant 0 but record 2 holds accum 0-6: the records of a run must all be instants, or all "
       "periods of one time step"},
  };
  for (const Case& c : cases) {
    const RecordFindings f = check(c.lines, c.run);
    ASSERT_TRUE(f.stop) << c.what;
    EXPECT_EQ(f.stop->record, c.record) << c.what;
    EXPECT_EQ(f.stop->text.substr(0, c.text.size()), c.text) << c.what << "\n" << f.stop->text;
  }
}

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
  for (const Case& c : cases) {
    const RecordFindings f = check(c.lines, c.run);
    EXPECT_FALSE(f.stop) << c.what << ": " << f.stop->text;
    ASSERT_EQ(f.warnings.size(), 1u) << c.what;
    EXPECT_EQ(f.warnings[0].substr(0, c.warning.size()), c.warning) << c.what << "\n" << f.warnings[0];
  }
}

}  // namespace
}  // namespace quillmere::ingest
