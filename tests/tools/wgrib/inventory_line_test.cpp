/*
 * Tests the colon-separated inventory line: each field in its place, and a date cut to two-digit
 * year, month, day and hour.
 */
#include "inventory_line.h"

#include <gtest/gtest.h>

namespace {

TEST(InventoryLine, LaysOutTheClassicFields) {
  wgrib::InventoryFields f;
  f.record = 1460;
  f.offset = 198243084;
  f.data_date = 20171231;
  f.data_time = 1800;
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
  EXPECT_EQ(wgrib::inventory_line(f),
            "1460:198243084:d=17123118:tp:kpds5=228:kpds6=1:kpds7=0:TR=4:P1=0:P2=6:TimeU=1:surface:accum 0-6:NAve=0\n");
  // Two-digit years, months, days and hours, whatever the century.
  f.record = 2;
  // Above 2^32, so this checks that the byte offset is printed in full.
  f.offset = 5000000000;
  f.data_date = 20000229;
  f.data_time = 0;
  EXPECT_EQ(wgrib::inventory_line(f).substr(0, 25), "2:5000000000:d=00022900:t");
  // 1850-07-01 at 06:30 gives d=50070106: the century and the minutes are dropped.
  f.data_date = 18500701;
  f.data_time = 630;
  EXPECT_EQ(wgrib::inventory_line(f).substr(0, 25), "2:5000000000:d=50070106:t");
}

}  // namespace
