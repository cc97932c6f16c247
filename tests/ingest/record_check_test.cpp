// The decoder's inventory lines, the validity time of a record, and what the records tell of
// the frame calendar: tables of lines as the decoder prints them.
#include "ingest/record_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ingest/inventory.h"

namespace quillmere::ingest {
namespace {

TEST(InventoryLine, ClassicAndOurFormsParse) {
  const auto classic = parse_inventory_line(
      "1:0:d=05010100:2T:kpds5=167:kpds6=1:kpds7=0:TR=113:P1=24:P2=24:TimeU=1:sfc:24hr fcst:ave@24hr:type=9:NAve=31");
  ASSERT_TRUE(classic);
  EXPECT_EQ(classic->number, 1);
  EXPECT_EQ(classic->year_of_century, 5);
  EXPECT_EQ(classic->month, 1);
  EXPECT_EQ(classic->day, 1);
  EXPECT_EQ(classic->hour, 0);
  EXPECT_EQ(classic->name, "2T");
  EXPECT_EQ(classic->parameter, 167);
  EXPECT_EQ(classic->time_range, 113);
  EXPECT_EQ(classic->p1, 24);
  EXPECT_EQ(classic->p2, 24);
  const auto ours = parse_inventory_line(
      "1460:198243084:d=17123118:tp:kpds5=61:kpds6=1:kpds7=0:TR=4:P1=0:P2=6:TimeU=1:surface:accum 0-6:NAve=0\r");
  ASSERT_TRUE(ours);
  EXPECT_EQ(ours->number, 1460);
  EXPECT_EQ(ours->level_type, 1);
  EXPECT_EQ(ours->time_unit, 1);
}

TEST(InventoryLine, OtherFormsAreRefused) {
  for (const char* line : {
           "",
           "1:0:d=17010100:tp",  // the short inventory
           "1:0:d=1701010:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:sfc:anl:NAve=0",
           "1:0:d=17130100:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:sfc:anl:NAve=0",
           "1:0:d=17010100:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=x:P2=0:TimeU=1:sfc:anl:NAve=0",
           "1:0:d=17010100:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:sfc:anl",
           "0:0:d=17010100:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:sfc:anl:NAve=0",
           // The numbers are octets (two for the level): larger ones come from no GRIB1 record.
           "1:0:d=17010100:tp:kpds5=61:kpds6=1:kpds7=0:TR=4:P1=0:P2=65555555555555:TimeU=0:sfc:anl:NAve=0",
           "1:0:d=17010100:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=256:P2=0:TimeU=1:sfc:anl:NAve=0",
           "1:0:d=17010100:tp:kpds5=61:kpds6=1:kpds7=65536:TR=0:P1=0:P2=0:TimeU=1:sfc:anl:NAve=0",
           "wgrib: something else",
       }) {
    EXPECT_FALSE(parse_inventory_line(line)) << line;
  }
}

TEST(ValidityOffset, ByTimeRangeAndUnit) {
  struct Case {
    int time_range, p1, p2, unit;
    std::int64_t seconds;  // -1: no single time
  };
  const Case cases[] = {
      {0, 6, 0, 1, 6 * 3600},  {1, 0, 0, 1, 0},          {2, 0, 12, 1, 12 * 3600},   {3, 0, 1, 2, 86400},
      {4, 0, 2, 10, 6 * 3600}, {5, 6, 12, 1, 12 * 3600}, {10, 1, 44, 1, 300 * 3600}, {0, 30, 0, 0, 1800},
      {4, 0, 1, 11, 6 * 3600}, {4, 0, 1, 12, 12 * 3600}, {0, 2, 0, 13, 1800},        {0, 1, 0, 14, 1800},
      {0, 200, 0, 254, 200},   {113, 24, 24, 1, -1},     {51, 0, 0, 1, -1},          {6, 1, 2, 1, -1},
      {0, 1, 0, 3, -1},        {4, 0, 1, 4, -1},
  };
  for (const Case& c : cases) {
    InventoryRecord r;
    r.time_range = c.time_range;
    r.p1 = c.p1;
    r.p2 = c.p2;
    r.time_unit = c.unit;
    const auto offset = validity_offset_seconds(r);
    EXPECT_EQ(offset.value_or(-1), c.seconds) << "TR=" << c.time_range << " unit " << c.unit;
  }
}

// An inventory line of record `k` with reference d=`date`, field `parameter`.
std::string line(int k, const std::string& date, int tr = 0, int p1 = 0, int p2 = 0, int unit = 1, int parameter = 61) {
  return std::to_string(k) + ":" + std::to_string(k * 100) + ":d=" + date + ":tp:kpds5=" + std::to_string(parameter) +
         ":kpds6=1:kpds7=0:TR=" + std::to_string(tr) + ":P1=" + std::to_string(p1) + ":P2=" + std::to_string(p2) +
         ":TimeU=" + std::to_string(unit) + ":surface:instant:NAve=0";
}

RecordFindings check(const std::vector<std::string>& lines, std::int32_t year = 2017, std::int64_t limit = 4,
                     std::int32_t step = 6) {
  RecordCheck c({.year = year, .time_step = step, .frame_limit = limit}, "in.grb");
  for (const std::string& l : lines) c.line(l);
  return c.findings();
}

TEST(RecordCheck, ARightYearTellsNothing) {
  for (const auto& lines : std::vector<std::vector<std::string>>{
           {line(1, "17010100"), line(2, "17010106"), line(3, "17010112"), line(4, "17010118")},
           // Accumulations of the 6 hours before: valid 06:00 on.
           {line(1, "17010100", 4, 0, 6), line(2, "17010106", 4, 0, 6), line(3, "17010112", 4, 0, 6),
            line(4, "17010118", 4, 0, 6)},
           // Forecasts from the day before, and P2 in 3-hour units.
           {line(1, "16123118", 0, 6), line(2, "17010100", 0, 6), line(3, "17010100", 4, 0, 4, 10),
            line(4, "17010112", 4, 0, 2, 10)},
       }) {
    const RecordFindings f = check(lines);
    EXPECT_FALSE(f.stop) << f.stop->text;
    EXPECT_TRUE(f.warnings.empty()) << f.warnings.front();
  }
  // Across a century: d=99 before 2000.
  const RecordFindings f = check({line(1, "99123118", 0, 6), line(2, "00010100", 0, 6)}, 2000, 2);
  EXPECT_FALSE(f.stop) << f.stop->text;
}

TEST(RecordCheck, StopsNameTheRecordAndWhatToDo) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::int64_t record;
    std::string text;
  };
  const Case cases[] = {
      {"missing",
       {line(1, "17010100"), line(2, "17010106"), line(3, "17010118"), line(4, "17010200")},
       3,
       "valid at 2017-01-01 18:00, expected 2017-01-01 12:00 (record 1 is valid at 2017-01-01 00:00, then every 6 "
       "hours): a record is missing, repeated or out of order; see the records' dates with `wgrib in.grb`"},
      {"swapped", {line(1, "17010100"), line(2, "17010112"), line(3, "17010106")}, 2, "valid at 2017-01-01 12:00"},
      {"repeated", {line(1, "17010100"), line(2, "17010100")}, 2, "valid at 2017-01-01 00:00, expected"},
      {"second field",
       {line(1, "17010100", 0, 0, 0, 1, 7), line(2, "17010106", 0, 0, 0, 1, 7), line(3, "17010100")},
       3,
       "records 1 and 3 hold different fields: record 1 is tp (kpds5=7 kpds6=1 kpds7=0), record 3 is tp (kpds5=61 "
       "kpds6=1 kpds7=0); a run converts one field: keep it with `grib_copy -w "
       "indicatorOfParameter=7,indicatorOfTypeOfLevel=1,level=0 in.grb OUT`"},
      {"another year",
       {line(1, "17010100"), line(2, "17010106")},
       1,
       "of a year ending in 17 (d=17010100), but the frames of 1850 start at 1850-01-01 01:00: record 1 must be valid "
       "between 1850-01-01 00:00 and 1850-01-01 06:00"},
      {"starts later", {line(1, "17010112")}, 1, "valid at 2017-01-01 12:00, but the frames of 2017 start"},
      {"forecast too long", {line(1, "17010100", 4, 0, 12)}, 1, "valid at 2017-01-01 12:00"},
  };
  for (const Case& c : cases) {
    const RecordFindings f = check(c.lines, std::string(c.what) == "another year" ? 1850 : 2017);
    ASSERT_TRUE(f.stop) << c.what;
    EXPECT_EQ(f.stop->record, c.record) << c.what;
    EXPECT_EQ(f.stop->text.substr(0, c.text.size()), c.text) << c.what;
  }
}

TEST(RecordCheck, WarningsForTheCountAndForWhatCannotBeChecked) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::string warning;
  };
  const Case cases[] = {
      {"more",
       {line(1, "17010100"), line(2, "17010106"), line(3, "17010112"), line(4, "17010118"), line(5, "17010200"),
        line(6, "17010206")},
       "2 records are not converted (records 5 to 6, valid 2017-01-02 00:00 to 2017-01-02 06:00): a year has 4 frames "
       "every 6 hours (the frame clock counts 365 days)"},
      {"fewer",
       {line(1, "17010100"), line(2, "17010106")},
       "the file holds 2 records for the year's 4 frames: the frames stop after frame 2, the record valid at "
       "2017-01-01 06:00"},
      {"none", {}, "the decoder printed no inventory on its standard output"},
      {"climatology",
       {line(1, "17010100", 113, 24, 24), line(2, "17010100", 113, 24, 24), line(3, "17010100", 113, 24, 24),
        line(4, "17010100", 113, 24, 24)},
       "record 1 has time-range indicator 113 and time unit 1, which give no single validity time: the records' dates "
       "are not checked"},
      {"months",
       {line(1, "17010100", 0, 1, 0, 3), line(2, "17010106"), line(3, "17010112"), line(4, "17010118")},
       "record 1 has time-range indicator 0 and time unit 3"},
      {"other lines",
       {line(1, "17010100"), "some other text", line(2, "17010106"), line(3, "17010112"), line(4, "17010118")},
       "line 2 of the decoder's standard output is not an inventory line ('some other text'): the records' dates are "
       "not checked"},
  };
  for (const Case& c : cases) {
    const RecordFindings f = check(c.lines);
    EXPECT_FALSE(f.stop) << c.what;
    ASSERT_EQ(f.warnings.size(), 1u) << c.what;
    EXPECT_EQ(f.warnings[0].substr(0, c.warning.size()), c.warning) << c.what;
  }
}

}  // namespace
}  // namespace quillmere::ingest
