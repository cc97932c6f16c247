#include "inventory_line.h"

#include <gtest/gtest.h>

namespace {

struct Case {
  long record;
  long offset;
  long date;
  long time;
  const char* name;
  const char* line;
};

TEST(InventoryLine, FormatsRecordOffsetDateAndName) {
  const Case cases[] = {
      {1, 0, 20170101, 100, "tp", "1:0:d=17010101:tp\n"},
      {1460, 198243084, 20171231, 1800, "2t", "1460:198243084:d=17123118:2t\n"},
      {3, 286, 19991231, 2300, "t", "3:286:d=99123123:t\n"},
      {2, 107, 20000229, 0, "z", "2:107:d=00022900:z\n"},
      {7, 5000000000, 18500701, 630, "unknown", "7:5000000000:d=50070106:unknown\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wgrib::inventory_line(c.record, c.offset, c.date, c.time, c.name), c.line);
  }
}

}  // namespace
