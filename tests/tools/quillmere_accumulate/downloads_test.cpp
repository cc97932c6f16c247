// Precipitation as the products deliver it, coded here record by record with ecCodes the way
// each product codes it, made into 6-hour amounts by quillmere-accumulate across the edges of the
// year: every step written holds the known rain of its hours, computed from the formula the
// records were made from, not from anything quillmere-accumulate does.
#include <eccodes.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/grib_fixtures.h"
#include "support/program_run.h"

namespace quillmere::testing {
namespace {

constexpr long kNi = 4;
constexpr long kNj = 3;
constexpr std::size_t kCells = kNi * kNj;
constexpr long kYearHours = 8760;  // 2017

// The rain of hour h after 2017-01-01 00:00 in cell c, in metres: a formula, so that every
// coding can be checked against it.
double hourly_rain(long h, std::size_t c) {
  const long k = (h * 7 + static_cast<long>(c) * 3) % 11;
  return static_cast<double>(k < 0 ? k + 11 : k) * 1e-4;
}

std::vector<double> rain(long from_hour, long to_hour) {
  std::vector<double> values(kCells, 0.0);
  for (long h = from_hour; h < to_hour; ++h) {
    for (std::size_t c = 0; c < kCells; ++c) values[c] += hourly_rain(h, c);
  }
  return values;
}

// YYYYMMDD and HHMM of hour h after 2017-01-01 00:00.
std::pair<long, long> date_time(long h) {
  using namespace std::chrono;
  const sys_days day = sys_days(year{2017} / January / 1) + days{h >= 0 ? h / 24 : -((23 - h) / 24)};
  const long hour = h - (day - sys_days(year{2017} / January / 1)).count() * 24;
  const year_month_day ymd(day);
  return {static_cast<int>(ymd.year()) * 10000L + static_cast<unsigned>(ymd.month()) * 100L +
              static_cast<unsigned>(ymd.day()),
          hour * 100};
}

// A GRIB1 record from `reference_hour` holding `values`, its field and time coded by `keys`,
// packed in 16 bits.
std::string grib1_record(long reference_hour, const wgrib_test::GribKeys& keys, std::vector<double> values) {
  wgrib_test::RegularGrib g;
  g.ni = kNi;
  g.nj = kNj;
  std::tie(g.date, g.time) = date_time(reference_hour);
  g.keys = keys;
  g.values = std::move(values);
  return wgrib_test::encode_regular_grib1(g);
}

// The same, as ECMWF codes tp: centre 98, table 128, parameter 228, in metres.
std::string ecmwf_record(long reference_hour, const wgrib_test::GribKeys& keys, std::vector<double> values) {
  wgrib_test::GribKeys all{{"centre", 98}, {"table2Version", 128}, {"indicatorOfParameter", 228}};
  all.insert(all.end(), keys.begin(), keys.end());
  return grib1_record(reference_hour, all, std::move(values));
}

// ERA5's hourly tp as the CDS delivers it: the hour ending at each validity time, from the
// forecasts of 06 and 18 UTC (P1 = s-1, P2 = s, time range 4); a file of the records valid from
// hour `from` to hour `to` (exclusive).
std::string era5(long from, long to) {
  std::string file;
  for (long valid = from; valid < to; ++valid) {
    // The forecast the record comes from: the last of 06 or 18 UTC before the hour.
    const long start = (valid - 1 + 24 * 400 - 6) / 12 * 12 + 6 - 24 * 400;
    const long s = valid - start;
    file += ecmwf_record(start, {{"timeRangeIndicator", 4}, {"P1", s - 1}, {"P2", s}}, rain(valid - 1, valid));
  }
  return file;
}

// ERA5-Land's tp: the rain since 00 UTC of the day, 0-1 .. 0-24, the 0-24 valid at 00 UTC of the
// next day; the records valid from hour `from` to hour `to`.
std::string era5_land(long from, long to) {
  std::string file;
  for (long valid = from; valid < to; ++valid) {
    const long day_start = (valid - 1 + 24 * 400) / 24 * 24 - 24 * 400;
    file += ecmwf_record(day_start, {{"timeRangeIndicator", 4}, {"P1", 0}, {"P2", valid - day_start}},
                         rain(day_start, valid));
  }
  return file;
}

// A NetCDF tp made GRIB1 by `cdo -f grb copy`: each record the hour ending at its time, coded
// as an empty period (accum 0-0) at that time.
std::string from_netcdf(long from, long to) {
  std::string file;
  for (long valid = from; valid < to; ++valid) {
    file += ecmwf_record(valid, {{"timeRangeIndicator", 4}, {"P1", 0}, {"P2", 0}}, rain(valid - 1, valid));
  }
  return file;
}

// CFSR's precipitation rate: the mean rate since the cycle start, avg 0-1 .. 0-6 of the cycles
// from 00, 06, 12 and 18 UTC (PRATE, kg m-2 s-1, time range 3); the cycles from hour `from` to `to`.
std::string cfsr_running_means(long from, long to) {
  std::string file;
  for (long cycle = from; cycle < to; cycle += 6) {
    for (long end = 1; end <= 6; ++end) {
      std::vector<double> values = rain(cycle, cycle + end);
      for (double& v : values) v *= 1000.0 / static_cast<double>(end * 3600);
      file += grib1_record(cycle,
                           {{"centre", 7},
                            {"table2Version", 2},
                            {"indicatorOfParameter", 59},
                            {"timeRangeIndicator", 3},
                            {"P1", 0},
                            {"P2", end}},
                           values);
    }
  }
  return file;
}

// GFS's APCP as NCEP delivers it, in GRIB2: 0-3 and 0-6 of the cycles from 00, 06, 12 and
// 18 UTC (template 4.8, accumulation), in kg m-2; the cycles from hour `from` to `to`.
std::string gfs_grib2(long from, long to) {
  std::string file;
  for (long cycle = from; cycle < to; cycle += 6) {
    for (const long end : {3L, 6L}) {
      std::unique_ptr<codes_handle, int (*)(codes_handle*)> h(codes_grib_handle_new_from_samples(nullptr, "GRIB2"),
                                                              &codes_handle_delete);
      const auto set = [&](const char* key, long value) { ASSERT_EQ(codes_set_long(h.get(), key, value), 0) << key; };
      const auto [date, time] = date_time(cycle);
      set("centre", 7);
      set("Ni", kNi);
      set("Nj", kNj);
      set("latitudeOfFirstGridPoint", 10000000);
      set("latitudeOfLastGridPoint", 8000000);
      set("longitudeOfFirstGridPoint", 0);
      set("longitudeOfLastGridPoint", 3000000);
      set("iDirectionIncrement", 1000000);
      set("jDirectionIncrement", 1000000);
      set("dataDate", date);
      set("dataTime", time);
      set("productDefinitionTemplateNumber", 8);
      set("discipline", 0);
      set("parameterCategory", 1);
      set("parameterNumber", 8);
      set("typeOfStatisticalProcessing", 1);
      std::size_t length = 3;
      EXPECT_EQ(codes_set_string(h.get(), "stepRange", ("0-" + std::to_string(end)).c_str(), &length), 0);
      set("bitsPerValue", 16);
      std::vector<double> values = rain(cycle, cycle + end);
      for (double& v : values) v *= 1000;  // kg m-2
      EXPECT_EQ(codes_set_double_array(h.get(), "values", values.data(), values.size()), 0);
      const void* bytes = nullptr;
      std::size_t size = 0;
      EXPECT_EQ(codes_get_message(h.get(), &bytes, &size), 0);
      file.append(static_cast<const char*>(bytes), size);
    }
  }
  return file;
}

// Checks that `path` holds one 6-hour step from each 6 hours from hour `first` for `count`
// steps, holding the known rain times `scale` (the packing's precision aside), and their time
// coded as quillmere reads it: time range 4 (3 for means), P1 0, P2 6, the reference time the
// step's start.
void expect_steps(const WorkFolder& folder, const std::string& path, long first, long count, double scale,
                  long time_range = 4) {
  const std::vector<std::vector<long>> keys =
      wgrib_test::grib1_keys(folder.file(path), {"dataDate", "dataTime", "timeRangeIndicator", "P1", "P2"});
  const std::vector<std::vector<double>> values = wgrib_test::decode_grib1_values(folder.file(path));
  ASSERT_EQ(keys.size(), static_cast<std::size_t>(count));
  ASSERT_EQ(values.size(), static_cast<std::size_t>(count));
  for (long s = 0; s < count; ++s) {
    const long from = first + s * 6;
    const auto [date, time] = date_time(from);
    EXPECT_EQ(keys[s], (std::vector<long>{date, time, time_range, 0, 6})) << "step " << s + 1;
    const std::vector<double> known = rain(from, from + 6);
    for (std::size_t c = 0; c < kCells; ++c) {
      // 16 bits over at most 0.0066 m, twice (the input and the output): well under 1e-6 m.
      EXPECT_NEAR(values[s][c], known[c] * scale, 1e-6 * scale) << "step " << s + 1 << ", cell " << c + 1;
    }
  }
}

// Each product at both edges of the year, downloaded as a file per year (valid from 1 January
// 00:00 to 31 December 23:00), with next year's file given after this year's: the hour before
// the year is left out, the year's last hour comes from next year's first record, and every
// step holds the rain of its hours. (The recipe test runs whole years.)
TEST(Downloads, BothEdgesOfTheYearWithNextYearsFileAfterIt) {
  struct Product {
    const char* what;
    std::function<std::string(long, long)> make;
    std::vector<std::string> options;
    const char* layout;
  };
  const Product products[] = {
      {"ERA5 hourly", era5, {}, "one accumulation per record"},
      {"ERA5-Land", era5_land, {}, "accumulated since 00 UTC of each day (runs of up to "},
      {"NetCDF tp through cdo -f grb copy", from_netcdf, {"--hours-ending", "1"}, "one accumulation per record"},
  };
  struct Edge {
    const char* what;
    long this_from, this_to, next_to;  // validity hours of this year's file and of next year's
    long first, count;                 // the steps made
    const char* summary;
  };
  const Edge edges[] = {
      {"the start", 0, 24, 31, 0, 5, "31 records read, 5 steps of 6 hours written to out.grb; 1 records outside 2017"},
      {"the end", kYearHours - 23, kYearHours, kYearHours + 25, kYearHours - 24, 4,
       "48 records read, 4 steps of 6 hours written to out.grb; 24 records outside 2017"},
  };
  for (const Product& p : products) {
    for (const Edge& e : edges) {
      SCOPED_TRACE(std::string(p.what) + " at " + e.what + " of the year");
      WorkFolder folder;
      folder.write("this.grb", p.make(e.this_from, e.this_to));
      folder.write("next.grb", p.make(e.this_to, e.next_to));
      ASSERT_FALSE(HasFatalFailure());
      std::vector<std::string> args = p.options;
      for (const char* a : {"--step", "6", "--year", "2017", "this.grb", "next.grb", "out.grb"}) args.push_back(a);
      const ProgramResult r = run_ok(folder.path(), QUILLMERE_ACCUMULATE_BINARY, args);
      EXPECT_NE(r.out.find(std::string("quillmere-accumulate: this.grb, next.grb: ") + p.layout), std::string::npos)
          << r.out;
      EXPECT_NE(r.out.find(e.summary), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("incomplete"), std::string::npos) << r.out;
      expect_steps(folder, "out.grb", e.first, e.count, 1.0);
    }
  }
}

// One file of a product: the steps it makes, the rain of their hours, and what the summary says
// of them. Without next year's file, ERA5's last step lacks its last hour: left out, and named
// with the hour and where to find it. GFS's GRIB2 buckets are read as they are and written as
// GRIB1. CFSR's running means since the cycle start are differenced exactly, each step written
// as the mean rate over it, as the records were rates.
TEST(Downloads, OneFileMakesTheStepsOfItsHours) {
  struct Case {
    const char* what;
    const char* name;
    std::function<std::string()> make;
    long first, count;  // the steps made
    double scale;       // of the values written, against the rain in metres
    long time_range;    // of the records written
    const char* summary;
  };
  const Case cases[] = {
      {"ERA5 without next year's file", "era5_2017.grb", [] { return era5(kYearHours - 23, kYearHours); },
       kYearHours - 24, 3, 1.0, 4,
       "1 incomplete steps at the ends left out (2017-12-31 18:00 to 2018-01-01 00:00 lacks 2017-12-31 23:00 to "
       "2018-01-01 00:00, after the records of era5_2017.grb: give the file that holds them after it)"},
      {"GFS in GRIB2", "gfs.grb2", [] { return gfs_grib2(-6, 48); }, 0, 8, 1000.0, 4,
       "gfs.grb2: accumulated since the forecast start (runs of up to 2 records from 00, 06, 12 and 18 UTC); 18 "
       "records read, 8 steps of 6 hours written to out.grb; 2 records outside 2017 left out"},
      {"CFSR running means", "prate.grb", [] { return cfsr_running_means(-6, 48); }, 0, 8, 1000.0 / 21600, 3,
       "prate.grb: averaged since the forecast start (runs of up to 6 records from 00, 06, 12 and 18 UTC); 54 "
       "records read, 8 steps of 6 hours (mean rates) written to out.grb; 6 records outside 2017 left out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WorkFolder folder;
    folder.write(c.name, c.make());
    ASSERT_FALSE(HasFatalFailure());
    const ProgramResult r =
        run_ok(folder.path(), QUILLMERE_ACCUMULATE_BINARY, {"--step", "6", "--year", "2017", c.name, "out.grb"});
    EXPECT_NE(r.out.find(c.summary), std::string::npos) << r.out;
    expect_steps(folder, "out.grb", c.first, c.count, c.scale, c.time_range);
  }
  // The GRIB1 parameter ecCodes gives GFS's APCP.
  WorkFolder folder;
  folder.write("gfs.grb2", gfs_grib2(0, 6));
  run_ok(folder.path(), QUILLMERE_ACCUMULATE_BINARY, {"--step", "6", "gfs.grb2", "out.grb"});
  const std::vector<std::vector<long>> keys =
      wgrib_test::grib1_keys(folder.file("out.grb"), {"edition", "centre", "table2Version", "indicatorOfParameter"});
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys.front(), (std::vector<long>{1, 7, 3, 61}));
}

// ERA5-Land cropped to a basin by CDO before quillmere-accumulate: CDO re-packs each field over
// the smaller range, and the first packing's rounding shows as small decreases. They are taken
// as 0 (and counted); the steps are those of the whole field accumulated, then cropped, within
// the first packing's precision.
TEST(Downloads, AccumulationsCroppedByCdoGiveTheStepsOfTheWholeField) {
  WorkFolder folder;
  run_ok(folder.path(), MAKE_SAMPLE_GRIB_BINARY,
         {"--var", "pcp", "--layout", "day", "--step-hours", "1", "--frames", "48", "--coding", "ecmwf", "-o",
          "land.grb"});
  run_ok(folder.path(), CDO_BINARY, {"-s", "sellonlatbox,-110,-90,40,60", "land.grb", "crop.grb"});
  run_ok(folder.path(), QUILLMERE_ACCUMULATE_BINARY, {"--step", "6", "land.grb", "land6.grb"});
  run_ok(folder.path(), CDO_BINARY, {"-s", "sellonlatbox,-110,-90,40,60", "land6.grb", "known.grb"});
  const ProgramResult r = run_ok(folder.path(), QUILLMERE_ACCUMULATE_BINARY, {"--step", "6", "crop.grb", "out.grb"});
  EXPECT_NE(r.out.find("8 steps of 6 hours written to out.grb"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(" of them only within an earlier packing's: a field cropped, regridded or re-packed by CDO)"),
            std::string::npos)
      << r.out;
  const std::vector<std::vector<double>> got = wgrib_test::decode_grib1_values(folder.file("out.grb"));
  const std::vector<std::vector<double>> known = wgrib_test::decode_grib1_values(folder.file("known.grb"));
  ASSERT_EQ(got.size(), 8u);
  ASSERT_EQ(known.size(), 8u);
  // The global field's packing: 16 bits over about 0.04 m, a step of 2^-20 m; a step's amount
  // is one difference (two roundings) or a sum of them, then packed again.
  const double precision = std::ldexp(1.0, -20);
  for (std::size_t s = 0; s < got.size(); ++s) {
    ASSERT_EQ(got[s].size(), known[s].size());
    for (std::size_t c = 0; c < got[s].size(); ++c) {
      if (known[s][c] > 9e20) continue;
      EXPECT_NEAR(got[s][c], known[s][c], 4 * precision) << "step " << s + 1 << ", cell " << c + 1;
    }
  }
}

// Records that say nothing of their period: refused, naming the option that says it.
TEST(Downloads, RecordsWithoutAPeriodNameTheOptionThatGivesIt) {
  WorkFolder folder;
  folder.write("tp.grb", from_netcdf(0, 12));
  const ProgramResult r =
      run_in(folder.path(), QUILLMERE_ACCUMULATE_BINARY, {"--step", "6", "--year", "2017", "tp.grb", "out.grb"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err,
            "quillmere-accumulate: tp.grb: makes no complete step in 2017 (12 records read, 1 of them outside the "
            "year): its records hold no "
            "period (accum 0, as CDO writes a NetCDF variable that says nothing of the hours it holds); give "
            "--hours-ending HOURS, the hours each record holds up to its time (1 for ERA5's hourly tp): nothing was "
            "written\n");
  EXPECT_FALSE(folder.exists("out.grb"));
}

}  // namespace
}  // namespace quillmere::testing
