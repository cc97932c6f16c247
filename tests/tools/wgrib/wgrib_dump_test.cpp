// Runs the built wgrib on small GRIB files and checks what quillmere relies
// on: the dump text, the inventory, warnings, failures and exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "support/grib_fixtures.h"
#include "support/tool_run.h"

namespace {

using wgrib_test::encode_grib2;
using wgrib_test::encode_reduced_grib1;
using wgrib_test::encode_regular_grib1;
using wgrib_test::fixture_missing;
using wgrib_test::read_file;
using wgrib_test::reference_dump;
using wgrib_test::RegularGrib;
using wgrib_test::RunResult;
using wgrib_test::TempDir;
using wgrib_test::write_file;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Runs `wgrib FILE -d all -text -o OUT` inside `dir`.
RunResult run_wgrib(const TempDir& dir, const std::string& file, const std::string& out) {
  return wgrib_test::run_program(WGRIB_BINARY, {file, "-d", "all", "-text", "-o", out}, dir.path());
}

std::vector<double> counting(long n, double start = 0.0) {
  std::vector<double> v;
  for (long i = 0; i < n; ++i) {
    v.push_back(start + static_cast<double>(i));
  }
  return v;
}

TEST(WgribDump, RegularGridIsDumpedInStoredOrderWithTheInventory) {
  TempDir dir;
  RegularGrib grib;
  grib.values = counting(12);
  write_file(dir / "in.grb", encode_regular_grib1(grib));

  const RunResult run = run_wgrib(dir, "./in.grb", "out.txt");

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file(dir / "out.txt"), "4 3\n0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n");
  EXPECT_EQ(run.out, "1:0:d=17010101:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:surface:instant 0:NAve=0\n");
  EXPECT_EQ(run.err, "");
}

// Rows stored south to north stay in that order: the converter applies the
// scanning mode itself.
TEST(WgribDump, ScanningModeIsNotApplied) {
  TempDir dir;
  RegularGrib grib;
  grib.ni = 3;
  grib.nj = 2;
  grib.j_scans_positively = 1;
  grib.values = {10, 11, 12, 20, 21, 22};
  write_file(dir / "in.grb", encode_regular_grib1(grib));

  const RunResult run = run_wgrib(dir, "in.grb", "out.txt");

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file(dir / "out.txt"), "3 2\n10\n11\n12\n20\n21\n22\n");
}

TEST(WgribDump, BitmapMissingPointsArePrintedAsTheMissingValue) {
  TempDir dir;
  RegularGrib grib;
  grib.bitmap = true;
  grib.values = counting(12);
  grib.values[0] = fixture_missing;
  grib.values[5] = fixture_missing;
  grib.values[11] = fixture_missing;
  write_file(dir / "in.grb", encode_regular_grib1(grib));

  const RunResult run = run_wgrib(dir, "in.grb", "out.txt");

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file(dir / "out.txt"), "4 3\n9.999e+20\n1\n2\n3\n4\n9.999e+20\n6\n7\n8\n9\n10\n9.999e+20\n");
}

struct Packing {
  const char* name;
  long bits;
  long decimal_scale;
  double base;
  double step;
  bool bitmap;
};

// Keeps gtest from printing the parameters as raw bytes.
void PrintTo(const Packing& p, std::ostream* os) { *os << p.name; }

class WgribPacking : public testing::TestWithParam<Packing> {};

// Every packing gives the values ecCodes decodes, rounded to float and
// printed with %g.
TEST_P(WgribPacking, ValuesMatchWhatEcCodesDecodes) {
  const Packing p = GetParam();
  TempDir dir;
  RegularGrib grib;
  grib.ni = 40;
  grib.nj = 25;
  grib.bits = p.bits;
  grib.decimal_scale = p.decimal_scale;
  grib.bitmap = p.bitmap;
  for (long i = 0; i < grib.ni * grib.nj; ++i) {
    const double wobble = std::sin(static_cast<double>(i) * 0.7);
    grib.values.push_back(p.bitmap && i % 7 == 3 ? fixture_missing
                                                 : p.base + p.step * wobble * static_cast<double>(i % 50));
  }
  write_file(dir / "in.grb", encode_regular_grib1(grib));

  const RunResult run = run_wgrib(dir, "in.grb", "out.txt");

  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string dump = read_file(dir / "out.txt");
  EXPECT_EQ(dump, reference_dump(dir / "in.grb"));
  // The fixture itself must hold what was meant to be packed.
  const auto decoded = wgrib_test::decode_grib1_values(dir / "in.grb");
  ASSERT_EQ(decoded.size(), 1u);
  const double tolerance = std::abs(p.step) * 50.0 / std::ldexp(1.0, static_cast<int>(p.bits) - 2) +
                           std::pow(10.0, -static_cast<double>(p.decimal_scale));
  for (std::size_t i = 0; i < decoded[0].size(); ++i) {
    EXPECT_NEAR(decoded[0][i], grib.values[i], tolerance) << "point " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Packings, WgribPacking,
                         testing::Values(Packing{"kelvin_24bit", 24, 0, 273.15, 0.731, false},
                                         Packing{"kelvin_16bit_2decimals", 16, 2, 273.15, 0.731, false},
                                         Packing{"rain_12bit_bitmap", 12, 1, 0.0, 0.5, true},
                                         Packing{"negative_8bit", 8, 0, -3.5, 0.1, false},
                                         Packing{"tiny_values_32bit", 32, 6, 1e-5, 3e-6, true},
                                         Packing{"large_values_20bit", 20, -2, 101325.0, 97.0, false}),
                         [](const testing::TestParamInfo<Packing>& info) { return std::string(info.param.name); });

// The dump must round each decoded double to float before printing: guard
// that a fixture really tells the two apart, so the comparison above bites.
TEST(WgribDump, FloatRoundingIsVisibleInHighPrecisionData) {
  TempDir dir;
  RegularGrib grib;
  grib.ni = 100;
  grib.nj = 50;
  grib.bits = 32;
  grib.decimal_scale = 0;
  for (long i = 0; i < grib.ni * grib.nj; ++i) {
    grib.values.push_back(8.0 + static_cast<double>(i) * 0.000137);
  }
  write_file(dir / "in.grb", encode_regular_grib1(grib));
  const auto decoded = wgrib_test::decode_grib1_values(dir / "in.grb");
  ASSERT_EQ(decoded.size(), 1u);
  int differing = 0;
  for (const double v : decoded[0]) {
    char as_double[32];
    char as_float[32];
    std::snprintf(as_double, sizeof as_double, "%g", v);
    std::snprintf(as_float, sizeof as_float, "%g", static_cast<double>(static_cast<float>(v)));
    differing += std::string(as_double) != as_float;
  }
  ASSERT_GT(differing, 0);

  const RunResult run = run_wgrib(dir, "in.grb", "out.txt");
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file(dir / "out.txt"), reference_dump(dir / "in.grb"));
}

TEST(WgribDump, ReducedGridHeaderIsPointCountAndOne) {
  TempDir dir;
  write_file(dir / "in.grb", encode_reduced_grib1());

  const RunResult run = run_wgrib(dir, "in.grb", "out.txt");

  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string dump = read_file(dir / "out.txt");
  EXPECT_EQ(dump.substr(0, dump.find('\n') + 1), "6114 1\n");
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'), wgrib_test::reduced_points + 1);
  EXPECT_EQ(dump, reference_dump(dir / "in.grb"));
}

TEST(WgribDump, SeveralMessagesAreDumpedInFileOrder) {
  struct Message {
    long nj;
    long parameter;
    long date;
    long time;
    const char* inventory;  // without the record number and offset
  };
  const Message messages[] = {
      {2, 61, 20171231, 1800,
       ":d=17123118:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:surface:instant 0:NAve=0\n"},
      {3, 11, 20180101, 0, ":d=18010100:t:kpds5=11:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:surface:instant 0:NAve=0\n"},
      {1, 61, 20000229, 2300,
       ":d=00022923:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:surface:instant 0:NAve=0\n"},
  };
  TempDir dir;
  std::string file;
  std::string expected;
  std::string inventory;
  int record = 0;
  for (const Message& m : messages) {
    RegularGrib grib;
    grib.ni = 2;
    grib.nj = m.nj;
    grib.parameter = m.parameter;
    grib.date = m.date;
    grib.time = m.time;
    grib.values = counting(grib.ni * grib.nj, 100.0 * record);
    inventory += std::to_string(++record) + ":" + std::to_string(file.size()) + m.inventory;
    expected += "2 " + std::to_string(grib.nj) + "\n";
    for (const double v : grib.values) {
      expected += std::to_string(static_cast<int>(v)) + "\n";
    }
    file += encode_regular_grib1(grib);
  }
  write_file(dir / "in.grb", file);

  const RunResult run = run_wgrib(dir, "in.grb", "out.txt");

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file(dir / "out.txt"), expected);
  EXPECT_EQ(run.out, inventory);
}

// The numbers of the inventory are the product definition octets, as ecCodes reports them:
// parameter, level type, level (a layer's two one-octet levels as one number), time range, P1,
// P2, time unit and the number averaged.
TEST(WgribDump, InventoryNumbersAreThoseEcCodesReports) {
  const std::vector<wgrib_test::GribKeys> cases = wgrib_test::inventory_number_cases();
  TempDir dir;
  const std::string file = wgrib_test::encode_small_records(cases);
  write_file(dir / "in.grb", file);

  const RunResult run = run_wgrib(dir, "in.grb", "out.txt");
  ASSERT_EQ(run.exit_code, 0) << run.err;

  const auto reported = wgrib_test::grib1_keys(
      dir / "in.grb", {"indicatorOfParameter", "indicatorOfTypeOfLevel", "level", "topLevel", "bottomLevel",
                       "timeRangeIndicator", "P1", "P2", "indicatorOfUnitOfTimeRange", "numberIncludedInAverage"});
  ASSERT_EQ(reported.size(), cases.size());
  std::size_t start = 0;
  for (std::size_t k = 0; k < reported.size(); ++k) {
    const std::size_t end = run.out.find('\n', start);
    ASSERT_NE(end, std::string::npos) << "no inventory line for record " << k + 1;
    const std::string line = run.out.substr(start, end - start);
    start = end + 1;
    const std::vector<long>& e = reported[k];
    // ecCodes gives single levels a top and bottom too, both equal to the level.
    const long level = e[3] != e[4] ? e[3] * 256 + e[4] : e[2];
    const std::string numbers = ":kpds5=" + std::to_string(e[0]) + ":kpds6=" + std::to_string(e[1]) +
                                ":kpds7=" + std::to_string(level) + ":TR=" + std::to_string(e[5]) +
                                ":P1=" + std::to_string(e[6]) + ":P2=" + std::to_string(e[7]) +
                                ":TimeU=" + std::to_string(e[8]) + ":";
    EXPECT_TRUE(contains(line, numbers)) << line << "\n  expected " << numbers;
    EXPECT_TRUE(line.ends_with(":NAve=" + std::to_string(e[9]))) << line;
    EXPECT_TRUE(line.starts_with(std::to_string(k + 1) + ":")) << line;
  }
}

// The time-range words: ecCodes' step type and range, but ECMWF's accumulations coded as
// forecasts (TR 0, P1 = the step) read as the accumulations they are, and ranges in units below
// an hour worked out from the octets, with no ecCodes error on standard error.
TEST(WgribDump, TimeRangeWordsSayWhatTheRecordHolds) {
  using Keys = std::vector<std::pair<std::string, long>>;
  const Keys ecmwf = {{"centre", 98}, {"table2Version", 128}};
  const auto with = [](Keys keys, const Keys& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  };
  struct Case {
    Keys keys;
    const char* line;  // from the name on
  };
  const Case cases[] = {
      {with(ecmwf, {{"indicatorOfParameter", 228}, {"P1", 6}}),
       "tp:kpds5=228:kpds6=1:kpds7=0:TR=0:P1=6:P2=0:TimeU=1:surface:accum 0-6:NAve=0"},
      {with(ecmwf, {{"indicatorOfParameter", 228}, {"indicatorOfUnitOfTimeRange", 0}, {"P1", 30}}),
       "tp:kpds5=228:kpds6=1:kpds7=0:TR=0:P1=30:P2=0:TimeU=0:surface:accum 0-30m:NAve=0"},
      {with(ecmwf, {{"indicatorOfParameter", 167}, {"P1", 6}}),
       "2t:kpds5=167:kpds6=1:kpds7=0:TR=0:P1=6:P2=0:TimeU=1:surface:instant 6:NAve=0"},
      {{{"timeRangeIndicator", 4}, {"P1", 0}, {"P2", 6}},
       "tp:kpds5=61:kpds6=1:kpds7=0:TR=4:P1=0:P2=6:TimeU=1:surface:accum 0-6:NAve=0"},
      {{{"timeRangeIndicator", 4}, {"indicatorOfUnitOfTimeRange", 0}, {"P1", 0}, {"P2", 30}},
       "tp:kpds5=61:kpds6=1:kpds7=0:TR=4:P1=0:P2=30:TimeU=0:surface:accum 0-30m:NAve=0"},
      {{{"timeRangeIndicator", 4}, {"indicatorOfUnitOfTimeRange", 0}, {"P1", 60}, {"P2", 240}},
       "tp:kpds5=61:kpds6=1:kpds7=0:TR=4:P1=60:P2=240:TimeU=0:surface:accum 1-4:NAve=0"},
      {{{"timeRangeIndicator", 4}, {"indicatorOfUnitOfTimeRange", 14}, {"P1", 1}, {"P2", 3}},
       "tp:kpds5=61:kpds6=1:kpds7=0:TR=4:P1=1:P2=3:TimeU=14:surface:accum 30-90m:NAve=0"},
      {{{"timeRangeIndicator", 2}, {"indicatorOfUnitOfTimeRange", 13}, {"P1", 2}, {"P2", 2}},
       "tp:kpds5=61:kpds6=1:kpds7=0:TR=2:P1=2:P2=2:TimeU=13:surface:accum 30m:NAve=0"},
      {{{"indicatorOfUnitOfTimeRange", 254}, {"P1", 45}},
       "tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=45:P2=0:TimeU=254:surface:instant 45s:NAve=0"},
      {{{"timeRangeIndicator", 3}, {"P1", 0}, {"P2", 6}},
       "tp:kpds5=61:kpds6=1:kpds7=0:TR=3:P1=0:P2=6:TimeU=1:surface:avg 0-6:NAve=0"},
      {{{"timeRangeIndicator", 10}, {"P1", 1}, {"P2", 44}},
       "tp:kpds5=61:kpds6=1:kpds7=0:TR=10:P1=1:P2=44:TimeU=1:surface:instant 300:NAve=0"},
      {{{"timeRangeIndicator", 10}, {"indicatorOfUnitOfTimeRange", 0}, {"P1", 1}, {"P2", 44}},
       "tp:kpds5=61:kpds6=1:kpds7=0:TR=10:P1=1:P2=44:TimeU=0:surface:instant 5:NAve=0"},
      // Other indicators have periods of their own: no range rather than a wrong one.
      {{{"timeRangeIndicator", 113}, {"indicatorOfUnitOfTimeRange", 0}, {"P1", 120}},
       "tp:kpds5=61:kpds6=1:kpds7=0:TR=113:P1=120:P2=0:TimeU=0:surface:avgfc unknown:NAve=0"},
      // Units of whole hours keep ecCodes' range.
      {{{"timeRangeIndicator", 4}, {"indicatorOfUnitOfTimeRange", 2}, {"P1", 0}, {"P2", 1}},
       "tp:kpds5=61:kpds6=1:kpds7=0:TR=4:P1=0:P2=1:TimeU=2:surface:accum 0-24:NAve=0"},
      {{{"timeRangeIndicator", 4}, {"indicatorOfUnitOfTimeRange", 11}, {"P1", 0}, {"P2", 1}},
       "tp:kpds5=61:kpds6=1:kpds7=0:TR=4:P1=0:P2=1:TimeU=11:surface:accum 0-6:NAve=0"},
  };
  TempDir dir;
  std::string file;
  std::string expected;
  for (const Case& c : cases) {
    expected += std::to_string(&c - cases + 1) + ":" + std::to_string(file.size()) + ":d=17010101:" + c.line + "\n";
    file += wgrib_test::encode_small_records({c.keys});
  }
  write_file(dir / "in.grb", file);

  const RunResult run = run_wgrib(dir, "in.grb", "out.txt");

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.err, "");
}

TEST(WgribDump, Grib2MessagesAreSkippedWithAWarning) {
  TempDir dir;
  RegularGrib first;
  first.ni = 2;
  first.nj = 1;
  first.values = {1, 2};
  RegularGrib second = first;
  second.values = {3, 4};
  const std::string a = encode_regular_grib1(first);
  const std::string b = encode_grib2();
  const std::string c = encode_regular_grib1(second);
  write_file(dir / "mixed.grb", a + b + c);

  const RunResult run = run_wgrib(dir, "mixed.grb", "out.txt");

  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(read_file(dir / "out.txt"), "2 1\n1\n2\n2 1\n3\n4\n");
  // Record numbers count the GRIB1 records only; the GRIB2 message is told once, at the end.
  EXPECT_EQ(run.out, "1:0:d=17010101:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:surface:instant 0:NAve=0\n2:" +
                         std::to_string(a.size() + b.size()) +
                         ":d=17010101:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:surface:instant 0:NAve=0\n");
  EXPECT_EQ(run.err, "wgrib: 1 GRIB2 message skipped; `grib_set -s edition=1 IN OUT` converts them\n");
}

struct BadInput {
  const char* name;
  std::string bytes;
};

TEST(WgribDump, FilesWithoutGrib1MessagesFailNamingTheFile) {
  const BadInput inputs[] = {
      {"empty.grb", ""},
      {"text.grb", "Precipitation 2017\nno GRIB here, just text\n"},
      {"grib2only.grb", encode_grib2() + encode_grib2()},
  };
  for (const BadInput& input : inputs) {
    TempDir dir;
    write_file(dir / input.name, input.bytes);
    const RunResult run = run_wgrib(dir, input.name, "out.txt");
    EXPECT_NE(run.exit_code, 0) << input.name;
    EXPECT_TRUE(contains(run.err, input.name)) << input.name << ": " << run.err;
    EXPECT_EQ(read_file(dir / "out.txt"), "") << input.name;
  }
}

TEST(WgribDump, TruncatedMessageFailsAfterKeepingTheRecordsBeforeIt) {
  TempDir dir;
  RegularGrib grib;
  grib.ni = 3;
  grib.nj = 1;
  grib.values = {1, 2, 3};
  const std::string whole = encode_regular_grib1(grib);
  grib.values = {4, 5, 6};
  const std::string second = encode_regular_grib1(grib);
  grib.ni = 100;
  grib.nj = 100;
  grib.values = counting(10000);
  const std::string big = encode_regular_grib1(grib);
  write_file(dir / "cut.grb", whole + second + big.substr(0, big.size() / 2));

  const RunResult run = run_wgrib(dir, "cut.grb", "out.txt");

  EXPECT_NE(run.exit_code, 0);
  EXPECT_TRUE(contains(run.err, "cut.grb")) << run.err;
  EXPECT_EQ(read_file(dir / "out.txt"), "3 1\n1\n2\n3\n3 1\n4\n5\n6\n");
}

// A file that ends inside a message, even within its "GRIB", is cut short, not a shorter file;
// a grid declaring more points than the message's data holds is corrupt, and nothing is
// allocated for it; a message on which ecCodes stops is a message and exit status 1, not an
// abort.
TEST(WgribDump, FilesCutInsideAMessageOrDeclaringMoreThanTheyHoldFail) {
  RegularGrib grib;
  grib.ni = 3;
  grib.nj = 1;
  grib.values = {1, 2, 3};
  const std::string whole = encode_regular_grib1(grib);
  // A bitmap section of no length: ecCodes stops on one of its internal checks.
  grib.bitmap = true;
  grib.values = {1, wgrib_test::fixture_missing, 3};
  const std::string no_bitmap = wgrib_test::with_empty_bitmap_section(encode_regular_grib1(grib));
  struct Case {
    const char* what;
    std::string bytes;
    std::string message;
  };
  const Case cases[] = {
      {"1 byte of the next", whole + "G",
       "wgrib: 'in.grb': message 2: truncated: the file ends inside the message that starts at byte " +
           std::to_string(whole.size()) + " (a download or copy cut short): download it again\n"},
      {"3 bytes of the next", whole + "GRI", "the message that starts at byte " + std::to_string(whole.size())},
      {"its GRIB and a little more", whole + whole.substr(0, 6), "wgrib: 'in.grb': message 2: truncated"},
      {"65534 x 65534 points in 3 values", wgrib_test::with_declared_grid(whole, 65534, 65534),
       "wgrib: 'in.grb': message 1: its grid declares 4294705156 points (65534 x 65534), but its data section holds "
       "3 values of 16 bits: the file is corrupt\n"},
      // The edition octet of the second message damaged into 2: its length is then read from
      // octets 9 to 16, terabytes, which ecCodes would allocate.
      {"a second message read as GRIB2", whole + whole.substr(0, 7) + '\x02' + whole.substr(8),
       "wgrib: 'in.grb': message 2: truncated: the file ends inside the message that starts at byte " +
           std::to_string(whole.size()) + ", which declares "},
      {"a bitmap section of no length", no_bitmap,
       "wgrib: in.grb, record 1: the GRIB message is corrupt: ecCodes stopped on a failed internal check ("},
      // All ones: ecCodes reads the counts as missing, and the points as a product of them.
      {"65535 x 65535 points", wgrib_test::with_declared_grid(whole, 65535, 65535),
       "wgrib: 'in.grb': message 1: its grid declares "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir / "in.grb", c.bytes);
    const RunResult run = run_wgrib(dir, "in.grb", "out.txt");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(contains(run.err, c.message)) << run.err;
  }
}

TEST(WgribDump, BadOptionsPrintUsageAndExitTwo) {
  const std::vector<std::vector<std::string>> argument_lists = {
      {},
      {"in.grb", "-d", "all", "-o", "out.txt"},
      {"in.grb", "-d", "1", "-text", "-o", "out.txt"},
      {"in.grb", "-d", "all", "-text", "-o", "out.txt", "-V"},
      {"-V"},
      {"in.grb", "other.grb"},
  };
  for (const auto& args : argument_lists) {
    TempDir dir;
    write_file(dir / "in.grb", encode_grib2());
    const RunResult run = wgrib_test::run_program(WGRIB_BINARY, args, dir.path());
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_TRUE(contains(run.err, "usage: wgrib FILE")) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.txt"));
  }
}

// The forms people type: the inventory alone (no dump written), the short one, the dump without
// its header lines, help and version.
TEST(WgribDump, EverydayForms) {
  TempDir dir;
  RegularGrib grib;
  grib.ni = 2;
  grib.nj = 1;
  grib.values = {1, 2};
  const std::string a = encode_regular_grib1(grib);
  grib.values = {3, 4};
  write_file(dir / "in.grb", a + encode_regular_grib1(grib));
  const std::string line2 = "2:" + std::to_string(a.size()) + ":d=17010101:tp:";

  const RunResult inventory = wgrib_test::run_program(WGRIB_BINARY, {"in.grb"}, dir.path());
  EXPECT_EQ(inventory.exit_code, 0) << inventory.err;
  EXPECT_EQ(inventory.out,
            "1:0:d=17010101:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:surface:instant 0:NAve=0\n" + line2 +
                "kpds5=61:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:surface:instant 0:NAve=0\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "dump"));

  const RunResult brief = wgrib_test::run_program(WGRIB_BINARY, {"-s", "in.grb"}, dir.path());
  EXPECT_EQ(brief.exit_code, 0) << brief.err;
  EXPECT_EQ(brief.out, "1:0:d=17010101:tp:surface:instant 0:NAve=0\n" + line2 + "surface:instant 0:NAve=0\n");

  const RunResult bare = wgrib_test::run_program(WGRIB_BINARY, {"in.grb", "-nh", "-d", "all", "-text"}, dir.path());
  EXPECT_EQ(bare.exit_code, 0) << bare.err;
  EXPECT_EQ(read_file(dir / "dump"), "1\n2\n3\n4\n");

  const RunResult help = wgrib_test::run_program(WGRIB_BINARY, {"--help"}, dir.path());
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(contains(help.out, "usage: wgrib FILE")) << help.out;
  EXPECT_EQ(help.err, "");
  const RunResult version = wgrib_test::run_program(WGRIB_BINARY, {"--version"}, dir.path());
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_TRUE(version.out.starts_with("wgrib (quillmere " QUILLMERE_VERSION)) << version.out;
  EXPECT_TRUE(contains(version.out, "on ecCodes ")) << version.out;
}

// A GRIB1 record with no grid section names a predefined grid; one that ecCodes does not define
// cannot be decoded, and the message says so in words.
TEST(WgribDump, RecordOnAnUndefinedPredefinedGridIsNamed) {
  TempDir dir;
  RegularGrib grib;
  grib.values = counting(12);
  const std::string good = encode_regular_grib1(grib);
  grib.keys = {{"gridDefinition", 21}, {"gridDescriptionSectionPresent", 0}};
  grib.ni = 1;
  grib.nj = 1;
  grib.values = std::vector<double>(1333, 1.0);  // predefined grid 21 holds 1333 points
  std::string predefined = encode_regular_grib1(grib);
  predefined[8 + 6] = static_cast<char>(200);  // grid 200: not one ecCodes defines
  write_file(dir / "in.grb", good + predefined);

  const RunResult run = run_wgrib(dir, "in.grb", "out.txt");
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_TRUE(contains(run.err, "wgrib: 'in.grb': record 2 (at byte " + std::to_string(good.size()) +
                                    ") cannot be decoded: it has no grid section and refers to predefined grid 200, "
                                    "which ecCodes does not define"))
      << run.err;
  EXPECT_EQ(read_file(dir / "out.txt").substr(0, 4), "4 3\n") << "the record before stays";
}

// A record whose values do not fit in memory (a constant field of 20000 x 20000 points takes a
// few bytes in the file, 3.2 GB decoded) stops the dump with a message and exit status 1, after
// the records before it; wgrib runs in a shell that limits its memory to 1 GB.
TEST(WgribDump, RecordTooLargeForMemoryFailsNamingTheFileAfterTheRecordsBeforeIt) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit";
#endif
  TempDir dir;
  RegularGrib grib;
  grib.values = std::vector<double>(12, 7.0);
  write_file(dir / "small.grb", encode_regular_grib1(grib));
  const RunResult grown =
      wgrib_test::run_program(GRIB_SET_BINARY, {"-s", "Ni=20000,Nj=20000", "small.grb", "huge.grb"}, dir.path());
  ASSERT_EQ(grown.exit_code, 0) << grown.err;
  write_file(dir / "in.grb", read_file(dir / "small.grb") + read_file(dir / "huge.grb"));

  const RunResult run = wgrib_test::run_program(
      "/bin/sh",
      {"-c", "ulimit -v 1000000 && exec \"$0\" \"$@\"", WGRIB_BINARY, "in.grb", "-d", "all", "-text", "-o", "out.txt"},
      dir.path());

  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "wgrib: in.grb: not enough memory to decode its records\n");
  EXPECT_EQ(run.out, "1:0:d=17010101:tp:kpds5=61:kpds6=1:kpds7=0:TR=0:P1=0:P2=0:TimeU=1:surface:instant 0:NAve=0\n");
  EXPECT_EQ(read_file(dir / "out.txt"), "4 3\n7\n7\n7\n7\n7\n7\n7\n7\n7\n7\n7\n7\n");
}

TEST(WgribDump, MissingInputFailsNamingItAfterCreatingOut) {
  TempDir dir;
  write_file(dir / "out.txt", "stale dump from an earlier run\n");

  const RunResult run = run_wgrib(dir, "./absent.grb", "out.txt");

  EXPECT_NE(run.exit_code, 0);
  EXPECT_TRUE(contains(run.err, "./absent.grb")) << run.err;
  ASSERT_TRUE(std::filesystem::exists(dir / "out.txt"));
  EXPECT_EQ(read_file(dir / "out.txt"), "");
}

// The dump is made anew: never written through a link planted at its name, nor into a file
// another name shares; a character device through a link (/dev/stdout, /dev/null) is written
// in place.
TEST(WgribDump, TheDumpIsMadeAnewNeverThroughALink) {
  RegularGrib grib;
  grib.ni = 3;
  grib.nj = 1;
  grib.values = {1, 2, 3};
  const std::string dump = "3 1\n1\n2\n3\n";
  {
    SCOPED_TRACE("a symbolic link");
    TempDir dir;
    write_file(dir / "in.grb", encode_regular_grib1(grib));
    write_file(dir / "victim", "not a dump");
    std::filesystem::create_symlink(dir / "victim", dir / "out.txt");
    const RunResult run = run_wgrib(dir, "in.grb", "out.txt");
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(contains(run.err, "'out.txt': it is a symbolic link, and a dump is never written through one"))
        << run.err;
    EXPECT_EQ(read_file(dir / "victim"), "not a dump");
  }
  {
    SCOPED_TRACE("a hard link");
    TempDir dir;
    write_file(dir / "in.grb", encode_regular_grib1(grib));
    write_file(dir / "other", "not a dump");
    std::filesystem::create_hard_link(dir / "other", dir / "out.txt");
    EXPECT_EQ(run_wgrib(dir, "in.grb", "out.txt").exit_code, 0);
    EXPECT_EQ(read_file(dir / "out.txt"), dump);
    EXPECT_EQ(read_file(dir / "other"), "not a dump");
  }
  {
    SCOPED_TRACE("a link to /dev/null");
    TempDir dir;
    write_file(dir / "in.grb", encode_regular_grib1(grib));
    std::filesystem::create_symlink("/dev/null", dir / "null");
    EXPECT_EQ(run_wgrib(dir, "in.grb", "null").exit_code, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "null"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  }
}

TEST(WgribDump, UnwritableOutputFailsNamingIt) {
  TempDir dir;
  RegularGrib grib;
  grib.values = counting(12);
  write_file(dir / "in.grb", encode_regular_grib1(grib));

  for (const std::string& out : {std::string("/dev/full"), (dir / "no-dir" / "out.txt").string()}) {
    const RunResult run = run_wgrib(dir, "in.grb", out);
    EXPECT_NE(run.exit_code, 0) << out;
    EXPECT_TRUE(contains(run.err, out)) << run.err;
  }
}

}  // namespace
