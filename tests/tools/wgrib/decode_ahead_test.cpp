// Records decoded ahead on another thread must reach the dump in file order, whole, with a
// failure only after every record before it, and the reading must stop when the dump does.
#include "wgrib/decode_ahead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "support/grib_fixtures.h"
#include "support/tool_run.h"

namespace {

using wgrib_test::encode_regular_grib1;
using wgrib_test::RegularGrib;
using wgrib_test::TempDir;
using wgrib_test::write_file;

std::string record_with(double first_value) {
  RegularGrib grib;
  grib.ni = 3;
  grib.nj = 2;
  grib.values = {first_value, 1, 2, 3, 4, 5};
  return encode_regular_grib1(grib);
}

// Ten records, more than are ever held at once, then (when `cut`) half of another.
std::string ten_records(bool cut) {
  std::string file;
  for (int i = 0; i < 10; ++i) file += record_with(100.0 + i);
  if (cut) {
    const std::string last = record_with(0);
    file += last.substr(0, last.size() / 2);
  }
  return file;
}

TEST(DecodeAhead, RecordsComeWholeAndInFileOrder) {
  TempDir dir;
  write_file(dir / "in.grb", ten_records(false));
  wgrib::GribFileReader reader((dir / "in.grb").string());
  wgrib::DecodeAhead ahead(reader, true, 9.999e20, 2);
  std::vector<float> firsts;
  long expected_record = 1;
  while (const wgrib::DecodedRecord* record = ahead.next()) {
    EXPECT_EQ(record->fields.record, expected_record++);
    EXPECT_EQ(record->shape.columns, 3);
    EXPECT_EQ(record->shape.rows, 2);
    ASSERT_EQ(record->values.size(), 6u);
    firsts.push_back(record->values[0]);
  }
  EXPECT_EQ(firsts, (std::vector<float>{100, 101, 102, 103, 104, 105, 106, 107, 108, 109}));
  EXPECT_EQ(ahead.next(), nullptr);
  EXPECT_EQ(ahead.skipped(), 0);
}

TEST(DecodeAhead, AFailureComesAfterEveryRecordBeforeIt) {
  TempDir dir;
  write_file(dir / "cut.grb", ten_records(true));
  wgrib::GribFileReader reader((dir / "cut.grb").string());
  wgrib::DecodeAhead ahead(reader, true, 9.999e20, 3);
  int records = 0;
  try {
    while (ahead.next() != nullptr) ++records;
    FAIL() << "the cut record was not reported";
  } catch (const quillmere::Error& error) {
    EXPECT_NE(std::string(error.what()).find("cut.grb"), std::string::npos) << error.what();
  }
  EXPECT_EQ(records, 10);
}

// A dump that stops early (its output failed) ends the reading thread without reading on,
// whether the thread is waiting for room or still decoding.
TEST(DecodeAhead, StoppingEarlyEndsTheReading) {
  TempDir dir;
  write_file(dir / "in.grb", ten_records(false));
  for (int taken = 0; taken < 4; ++taken) {
    wgrib::GribFileReader reader((dir / "in.grb").string());
    wgrib::DecodeAhead ahead(reader, true, 9.999e20, 2);
    for (int i = 0; i < taken; ++i) ASSERT_NE(ahead.next(), nullptr);
  }  // each destructor must return
}

TEST(DecodeAhead, WithoutDecodingOnlyTheInventoryIsRead) {
  TempDir dir;
  write_file(dir / "in.grb", ten_records(false));
  wgrib::GribFileReader reader((dir / "in.grb").string());
  wgrib::DecodeAhead ahead(reader, false, 9.999e20);
  int records = 0;
  while (const wgrib::DecodedRecord* record = ahead.next()) {
    EXPECT_TRUE(record->values.empty());
    ++records;
  }
  EXPECT_EQ(records, 10);
}

}  // namespace
