// The year of a record's reference time read from its octets, where the inventory line keeps
// two digits of it.
#include "ingest/reference_year.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/grib_fixtures.h"
#include "support/program_run.h"

namespace quillmere::ingest {
namespace {

using testing::WorkFolder;

// One record of reference date `date`, with `keys` set after it.
std::string record_of(long date, const wgrib_test::GribKeys& keys = {}) {
  wgrib_test::RegularGrib grib;
  grib.date = date;
  // The keys are set after the date, so they can override the century and year that the date
  // gives, as the last case below does.
  grib.keys = keys;
  return wgrib_test::encode_regular_grib1(grib);
}

TEST(ReferenceYear, TheCenturyFromTheRecordItself) {
  struct Case {
    const char* what;
    long date;
    wgrib_test::GribKeys keys;
    std::optional<std::int32_t> year;
  };
  // Both 2000 cases come to (century - 1) × 100 + year of century: 19 × 100 + 100 and 20 × 100 +
  // 0.
  const Case cases[] = {
      {"2017", 20170101, {}, 2017},
      {"1850", 18500101, {}, 1850},
      {"1999", 19991231, {}, 1999},
      {"2000 as century 20, year 100", 20000101, {}, 2000},
      {"2000 as century 21, year 0", 20170101, {{"centuryOfReferenceTimeOfData", 21}, {"yearOfCentury", 0}}, 2000},
  };
  for (const Case& c : cases) {
    WorkFolder folder;
    // The prefix is 28 bytes long, so the record starts at the offset passed below.
    folder.write("in.grb", "some bytes before the record" + record_of(c.date, c.keys));
    EXPECT_EQ(grib1_reference_year(folder.file("in.grb"), 28), c.year) << c.what;
  }
}

TEST(ReferenceYear, NothingWhereNoGrib1RecordStands) {
  WorkFolder folder;
  const std::string record = record_of(20170101);
  folder.write("in.grb", record + wgrib_test::encode_grib2());
  EXPECT_EQ(grib1_reference_year(folder.file("in.grb"), 0), 2017);
  // Offset 1 lies inside the GRIB1 record rather than at its start, and the record's size points
  // at the GRIB2 record after it, so neither gives a year.
  EXPECT_EQ(grib1_reference_year(folder.file("in.grb"), 1), std::nullopt);
  EXPECT_EQ(grib1_reference_year(folder.file("in.grb"), static_cast<std::int64_t>(record.size())), std::nullopt);
  // Offsets past the end, negative offsets and a file that does not exist give nothing either.
  EXPECT_EQ(grib1_reference_year(folder.file("in.grb"), 1 << 20), std::nullopt);
  EXPECT_EQ(grib1_reference_year(folder.file("in.grb"), -1), std::nullopt);
  EXPECT_EQ(grib1_reference_year(folder.file("missing.grb"), 0), std::nullopt);
}

}  // namespace
}  // namespace quillmere::ingest
