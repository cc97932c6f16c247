// The inventory line: written as the classic decoder lays it out, read back from ours and the
// classic decoder's, other forms refused, and what time a line says its record holds.
#include "records/inventory_line.h"

#include <gtest/gtest.h>

namespace quillmere::records {
namespace {

InventoryFields accumulation_record() {
  InventoryFields f;
  f.record = 1460;
  f.offset = 198243084;
  set_reference_time(f, 20171231, 1800);
  f.name = "tp";
  f.parameter = 228;
  f.level_type = 1;
  f.level = 0;
  f.time_range = 4;
  f.p1 = 0;
  f.p2 = 6;
  f.time_unit = 1;
  f.averaged = 0;
  f.level_text = "surface";
  f.time_range_text = "accum 0-6";
  return f;
}

TEST(InventoryLine, LaysOutTheClassicFields) {
  InventoryFields f = accumulation_record();
  EXPECT_EQ(inventory_line(f),
            "1460:198243084:d=17123118:tp:kpds5=228:kpds6=1:kpds7=0:TR=4:P1=0:P2=6:TimeU=1:surface:accum 0-6:NAve=0\n");
  EXPECT_EQ(short_inventory_line(f), "1460:198243084:d=17123118:tp:surface:accum 0-6:NAve=0\n");
  // Two-digit years, months, days and hours, whatever the century.
  f.record = 2;
  f.offset = 5000000000;
  set_reference_time(f, 20000229, 0);
  EXPECT_EQ(inventory_line(f).substr(0, 25), "2:5000000000:d=00022900:t");
  set_reference_time(f, 18500701, 630);
  EXPECT_EQ(inventory_line(f).substr(0, 25), "2:5000000000:d=50070106:t");
}

// What the writer lays out, the reader gives back, up to the largest octets.
TEST(InventoryLine, WrittenLinesReadBackAsTheirFields) {
  InventoryFields largest = accumulation_record();
  largest.parameter = 255;
  largest.level_type = 255;
  largest.level = 65535;
  largest.time_range = 255;
  largest.p1 = 255;
  largest.p2 = 255;
  largest.time_unit = 255;
  largest.averaged = 65535;
  largest.level_text = "depthBelowLandLayer";
  largest.time_range_text = "avgfc unknown";
  for (const InventoryFields& f : {accumulation_record(), largest}) {
    std::string line = inventory_line(f);
    line.pop_back();  // the newline
    const std::optional<InventoryFields> back = parse_inventory_line(line);
    ASSERT_TRUE(back) << line;
    EXPECT_EQ(inventory_line(*back), line + "\n");
  }
}

TEST(InventoryLine, ClassicAndOurFormsParse) {
  const auto classic = parse_inventory_line(
      "1:0:d=05010100:2T:kpds5=167:kpds6=1:kpds7=0:TR=113:P1=24:P2=24:TimeU=1:sfc:24hr fcst:ave@24hr:type=9:NAve=31");
  ASSERT_TRUE(classic);
  EXPECT_EQ(classic->record, 1);
  EXPECT_EQ(classic->year_of_century, 5);
  EXPECT_EQ(classic->month, 1);
  EXPECT_EQ(classic->day, 1);
  EXPECT_EQ(classic->hour, 0);
  EXPECT_EQ(classic->name, "2T");
  EXPECT_EQ(classic->parameter, 167);
  EXPECT_EQ(classic->time_range, 113);
  EXPECT_EQ(classic->p1, 24);
  EXPECT_EQ(classic->p2, 24);
  EXPECT_EQ(classic->averaged, 31);
  EXPECT_EQ(classic->level_text, "sfc");
  const auto ours = parse_inventory_line(
      "1460:198243084:d=17123118:tp:kpds5=61:kpds6=1:kpds7=0:TR=4:P1=0:P2=6:TimeU=1:surface:accum 0-6:NAve=0\r");
  ASSERT_TRUE(ours);
  EXPECT_EQ(ours->record, 1460);
  EXPECT_EQ(ours->offset, 198243084);
  EXPECT_EQ(ours->level_type, 1);
  EXPECT_EQ(ours->time_unit, 1);
  EXPECT_EQ(ours->level_text, "surface");
  EXPECT_EQ(ours->time_range_text, "accum 0-6");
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

// What a line says the record holds: our decoder's words first, then the octets, where a
// precipitation field of time range 0 is ECMWF's accumulation from the reference time.
TEST(InventoryLine, WhatTheRecordHolds) {
  struct Case {
    const char* line;
    bool single;  // a single time at all
    Holds holds;
    std::int64_t start, end;  // hours after the reference
  };
  const Case cases[] = {
      {"1:0:d=17010100:tp:kpds5=228:kpds6=1:kpds7=0:TR=0:P1=6:P2=0:TimeU=1:surface:accum 0-6:NAve=0", true,
       Holds::period, 0, 6},
      {"1:0:d=17010100:TP:kpds5=228:kpds6=1:kpds7=0:TR=0:P1=12:P2=0:TimeU=1:sfc:12hr fcst:NAve=0", true, Holds::period,
       0, 12},
      {"1:0:d=17010100:2T:kpds5=167:kpds6=1:kpds7=0:TR=0:P1=12:P2=0:TimeU=1:sfc:12hr fcst:NAve=0", true, Holds::instant,
       12, 12},
      {"1:0:d=17010100:TP:kpds5=228:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:sfc:anl:NAve=0", true, Holds::instant, 0, 0},
      {"1:0:d=17010100:APCP:kpds5=61:kpds6=1:kpds7=0:TR=4:P1=0:P2=2:TimeU=10:sfc:0-6hr acc:NAve=0", true, Holds::period,
       0, 6},
      {"1:0:d=17010100:tp:kpds5=61:kpds6=1:kpds7=0:TR=4:P1=0:P2=1:TimeU=3:surface:accum 0-720:NAve=0", false,
       Holds::instant, 0, 0},
  };
  for (const Case& c : cases) {
    const auto r = parse_inventory_line(c.line);
    ASSERT_TRUE(r) << c.line;
    const std::optional<TimeRange> range = record_time_range(*r);
    ASSERT_EQ(range.has_value(), c.single) << c.line;
    if (!range) continue;
    EXPECT_EQ(range->holds, c.holds) << c.line;
    EXPECT_EQ(range->start, c.start * 3600) << c.line;
    EXPECT_EQ(range->end, c.end * 3600) << c.line;
  }
}

}  // namespace
}  // namespace quillmere::records
