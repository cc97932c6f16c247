// The inventory line from both ends: every line our wgrib prints for the GRIB files the wgrib
// tests make (each fixture encoder's messages, every key case of the inventory tests, and every
// layout and coding of make_sample_grib) is read back by quillmere's reader, and must give the
// record's own keys as ecCodes reads them, and the time that quillmere-cfg reads from ecCodes.
#include <eccodes.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "grib/grib_keys.h"
#include "grib/record_time.h"
#include "records/inventory_line.h"
#include "support/grib_fixtures.h"
#include "support/tool_run.h"

namespace {

using quillmere::records::InventoryFields;
using quillmere::records::TimeRange;
using wgrib_test::RegularGrib;
using wgrib_test::TempDir;
using Keys = wgrib_test::GribKeys;

// The keys set on small regular messages by the wgrib tests: dates across centuries, levels
// and layers, every time-range indicator and unit whose words they check, ECMWF's codings.
std::vector<Keys> key_cases() {
  const Keys ecmwf = {{"centre", 98}, {"table2Version", 128}};
  const auto with = [](Keys keys, const Keys& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  };
  std::vector<Keys> cases = {
      {},
      {{"dataDate", 20171231}, {"dataTime", 1800}},
      {{"dataDate", 20000229}, {"dataTime", 2300}, {"indicatorOfParameter", 11}},
      {{"dataDate", 18500701}, {"dataTime", 630}},
      with(ecmwf, {{"indicatorOfParameter", 228}, {"P1", 6}}),
      with(ecmwf, {{"indicatorOfParameter", 228}, {"indicatorOfUnitOfTimeRange", 0}, {"P1", 30}}),
      with(ecmwf, {{"indicatorOfParameter", 167}, {"P1", 6}}),
      {{"timeRangeIndicator", 4}, {"indicatorOfUnitOfTimeRange", 0}, {"P1", 0}, {"P2", 30}},
      {{"timeRangeIndicator", 4}, {"indicatorOfUnitOfTimeRange", 0}, {"P1", 60}, {"P2", 240}},
      {{"timeRangeIndicator", 4}, {"indicatorOfUnitOfTimeRange", 14}, {"P1", 1}, {"P2", 3}},
      {{"timeRangeIndicator", 2}, {"indicatorOfUnitOfTimeRange", 13}, {"P1", 2}, {"P2", 2}},
      {{"indicatorOfUnitOfTimeRange", 254}, {"P1", 45}},
      {{"timeRangeIndicator", 3}, {"P1", 0}, {"P2", 6}},
      {{"timeRangeIndicator", 10}, {"indicatorOfUnitOfTimeRange", 0}, {"P1", 1}, {"P2", 44}},
      {{"timeRangeIndicator", 113}, {"indicatorOfUnitOfTimeRange", 0}, {"P1", 120}},
      {{"timeRangeIndicator", 113}, {"P1", 24}, {"P2", 24}},
      {{"timeRangeIndicator", 4}, {"indicatorOfUnitOfTimeRange", 2}, {"P1", 0}, {"P2", 1}},
      {{"timeRangeIndicator", 4}, {"indicatorOfUnitOfTimeRange", 11}, {"P1", 0}, {"P2", 1}},
      {{"timeRangeIndicator", 4}, {"indicatorOfUnitOfTimeRange", 3}, {"P1", 0}, {"P2", 1}},
  };
  const std::vector<Keys> numbers = wgrib_test::inventory_number_cases();
  cases.insert(cases.end(), numbers.begin(), numbers.end());
  return cases;
}

// Every message the fixture encoders make, GRIB2 ones among them (which are not counted).
std::string fixture_file() {
  std::string file = wgrib_test::encode_small_records(key_cases());
  RegularGrib bitmap;
  bitmap.bitmap = true;
  bitmap.j_scans_positively = 1;
  bitmap.values = std::vector<double>(12, 4.5);
  bitmap.values[5] = wgrib_test::fixture_missing;
  file += wgrib_test::encode_grib2() + wgrib_test::encode_regular_grib1(bitmap) + wgrib_test::encode_reduced_grib1();
  for (const char* sample : {"regular_gg_sfc_grib1", "rotated_ll_sfc_grib1", "polar_stereographic_sfc_grib1"}) {
    file += wgrib_test::encode_sample(sample) + wgrib_test::encode_grib2();
  }
  return file;
}

long key(grib_handle* h, const char* name) {
  long value = 0;
  EXPECT_EQ(codes_get_long(h, name, &value), CODES_SUCCESS) << name;
  return value;
}

// The inventory fields of a message as ecCodes reads its keys: what each line must read back as.
InventoryFields fields_of(grib_handle* h, std::int64_t record) {
  InventoryFields f;
  f.record = record;
  f.offset = key(h, "offset");
  const long date = key(h, "dataDate");
  const long time = key(h, "dataTime");
  f.year_of_century = static_cast<std::int32_t>(date / 10000 % 100);
  f.month = static_cast<std::int32_t>(date / 100 % 100);
  f.day = static_cast<std::int32_t>(date % 100);
  f.hour = static_cast<std::int32_t>(time / 100);
  f.name = quillmere::grib::get_string(h, "shortName");
  f.parameter = key(h, "indicatorOfParameter");
  f.level_type = key(h, "indicatorOfTypeOfLevel");
  // ecCodes gives single levels a top and bottom too, both equal to the level; a layer's two
  // one-octet levels make the line's one number.
  const long top = key(h, "topLevel");
  const long bottom = key(h, "bottomLevel");
  f.level = top != bottom ? top * 256 + bottom : key(h, "level");
  f.time_range = key(h, "timeRangeIndicator");
  f.p1 = key(h, "P1");
  f.p2 = key(h, "P2");
  f.time_unit = key(h, "indicatorOfUnitOfTimeRange");
  f.averaged = key(h, "numberIncludedInAverage");
  f.level_text = quillmere::grib::get_string(h, "typeOfLevel");
  return f;
}

std::string text_of(const std::optional<TimeRange>& range) {
  if (!range) return "no single time";
  return quillmere::records::time_range_words(*range);
}

// Runs our wgrib on `file` (in `dir`) and reads its inventory back against ecCodes' keys.
void expect_lines_read_back(const TempDir& dir, const std::string& file, const std::string& what) {
  const wgrib_test::RunResult run = wgrib_test::run_program(WGRIB_BINARY, {file}, dir.path());
  ASSERT_EQ(run.exit_code, 0) << what << ": " << run.err;
  std::istringstream lines(run.out);
  std::int64_t record = 0;
  wgrib_test::for_each_grib1_message(dir / file, [&](grib_handle* h) {
    ++record;
    std::string line;
    ASSERT_TRUE(std::getline(lines, line)) << what << ": no line for record " << record;
    SCOPED_TRACE(what + ": " + line);
    const std::optional<InventoryFields> read = quillmere::records::parse_inventory_line(line);
    ASSERT_TRUE(read);
    const InventoryFields e = fields_of(h, record);
    EXPECT_EQ(read->record, e.record);
    EXPECT_EQ(read->offset, e.offset);
    EXPECT_EQ(read->year_of_century, e.year_of_century);
    EXPECT_EQ(read->month, e.month);
    EXPECT_EQ(read->day, e.day);
    EXPECT_EQ(read->hour, e.hour);
    EXPECT_EQ(read->name, e.name);
    EXPECT_EQ(read->parameter, e.parameter);
    EXPECT_EQ(read->level_type, e.level_type);
    EXPECT_EQ(read->level, e.level);
    EXPECT_EQ(read->time_range, e.time_range);
    EXPECT_EQ(read->p1, e.p1);
    EXPECT_EQ(read->p2, e.p2);
    EXPECT_EQ(read->time_unit, e.time_unit);
    EXPECT_EQ(read->averaged, e.averaged);
    EXPECT_EQ(read->level_text, e.level_text);
    // The time-range words: what quillmere reads from them is what quillmere-cfg reads from
    // ecCodes (the octets, the step types), and they are written as it would write them. A
    // record of no single time keeps ecCodes' step type.
    const std::optional<quillmere::records::RecordTime> own = quillmere::grib::record_time(h);
    const std::optional<TimeRange> from_line = quillmere::records::record_time_range(*read);
    EXPECT_EQ(text_of(from_line), text_of(own ? std::optional<TimeRange>(own->range) : std::nullopt));
    if (own) {
      EXPECT_EQ(read->time_range_text, quillmere::records::time_range_words(own->range));
      ASSERT_TRUE(from_line);
      EXPECT_EQ(from_line->holds, own->range.holds);
    } else {
      EXPECT_TRUE(read->time_range_text.starts_with(quillmere::grib::get_string(h, "stepType") + " "))
          << read->time_range_text;
    }
  });
  std::string extra;
  EXPECT_FALSE(std::getline(lines, extra)) << what << ": a line for no GRIB1 record: " << extra;
}

TEST(InventoryRoundTrip, FixtureMessagesReadBackAsEcCodesReadsThem) {
  TempDir dir;
  wgrib_test::write_file(dir / "in.grb", fixture_file());
  expect_lines_read_back(dir, "in.grb", "fixtures");
}

TEST(InventoryRoundTrip, SampleLayoutsReadBackAsEcCodesReadsThem) {
  const std::vector<std::vector<std::string>> samples = {
      {"--var", "tmp"},
      {"--var", "tmp", "--coding", "ecmwf", "--start-hour", "3"},
      {"--layout", "step"},
      {"--layout", "step", "--coding", "ecmwf", "--step-hours", "1"},
      {"--layout", "instant"},
      {"--layout", "last-hour"},
      {"--layout", "last-hour", "--coding", "ecmwf"},
      {"--layout", "forecast", "--step-hours", "3"},
      {"--layout", "forecast", "--coding", "ncep"},
      {"--layout", "day"},
      {"--layout", "day", "--coding", "ncep", "--step-hours", "3"},
      {"--layout", "buckets", "--step-hours", "3"},
      {"--layout", "buckets", "--step-hours", "3", "--coding", "ecmwf"},
      {"--layout", "rate", "--step-hours", "3"},
  };
  for (const std::vector<std::string>& options : samples) {
    TempDir dir;
    std::vector<std::string> args = options;
    for (const char* a : {"--ni", "36", "--nj", "19", "--frames", "10", "-o", "sample.grb"}) args.emplace_back(a);
    std::string what = "make_sample_grib";
    for (const std::string& a : options) what += " " + a;
    const wgrib_test::RunResult made = wgrib_test::run_program(MAKE_SAMPLE_GRIB_BINARY, args, dir.path());
    ASSERT_EQ(made.exit_code, 0) << what << ": " << made.err;
    expect_lines_read_back(dir, "sample.grb", what);
  }
}

// wgrib works a record's words out once for each kind of record (its product definition section
// but the reference time): files whose kind changes part-way and comes back must read back as
// ecCodes reads every record. One is made of the fixture encoder's records, ECMWF's local octets
// among them; one of make_sample_grib's layouts one after the other, each repeating its kinds
// (24 steps a day, cycles of two periods, forecasts of 12 steps).
TEST(InventoryRoundTrip, FilesOfChangingKindsReadBackAsEcCodesReadsThem) {
  TempDir dir;
  const std::vector<Keys> kinds = wgrib_test::changing_kind_cases();
  wgrib_test::write_file(dir / "kinds.grb", wgrib_test::encode_small_records(kinds) +
                                                wgrib_test::encode_small_records(kinds) + wgrib_test::encode_grib2() +
                                                wgrib_test::encode_small_records(kinds));
  expect_lines_read_back(dir, "kinds.grb", "records of changing kinds");

  const std::vector<std::vector<std::string>> layouts = {
      {"--layout", "day", "--step-hours", "1", "--frames", "60"},
      {"--layout", "buckets", "--step-hours", "3", "--frames", "12"},
      {"--layout", "forecast", "--step-hours", "1", "--coding", "ecmwf", "--frames", "40"},
      {"--layout", "step", "--frames", "8"},
      {"--layout", "day", "--step-hours", "3", "--coding", "ncep", "--frames", "20"},
  };
  std::string year;
  for (std::size_t k = 0; k < layouts.size(); ++k) {
    std::vector<std::string> args = layouts[k];
    const std::string part = "part" + std::to_string(k) + ".grb";
    for (const char* a : {"--ni", "36", "--nj", "19", "-o"}) args.emplace_back(a);
    args.push_back(part);
    const wgrib_test::RunResult made = wgrib_test::run_program(MAKE_SAMPLE_GRIB_BINARY, args, dir.path());
    ASSERT_EQ(made.exit_code, 0) << part << ": " << made.err;
    year += wgrib_test::read_file(dir / part);
  }
  wgrib_test::write_file(dir / "layouts.grb", year);
  expect_lines_read_back(dir, "layouts.grb", "make_sample_grib's layouts one after the other");
}

}  // namespace
